/*
 * Reads and writes small XML texts shaped like toolbar layouts and compares values, error codes
 * and file bytes. The reader tests put their text into a scratch file, load it into the fixture's
 * document and go down from there by FindChild and NextChild. These two share a cursor in the
 * element they are called on, so the order of calls matters. Errors do not stop a load; they are
 * asked for afterwards through the document's ErrorCode. The writer tests build elements by nested
 * begin and end calls, save them and, where something was written, load the file again.
 */
#include "tdr/utility/xml.h"

#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

namespace xml_test {

using tdr::testing::scratch_folder;

namespace {

// GoogleTest makes a new fixture for each test, so folder and document start out empty. Within a
// test a further load replaces the content, and elements are looked up again after it.
class Xml : public ::testing::Test {
protected:
    // Loads the text through a file, as the button bars read their layout file.
    XMLDocument& load(const std::string& text)
    {
        folder.write("layout.xml", text);
        // Malformed text also loads with true, so this fails only when the file could not be read;
        // the tests ask ErrorCode for the rest.
        EXPECT_TRUE(document.LoadFile(folder.file("layout.xml").c_str()));
        return document;
    }
    // Walks on from where the element's cursor stands, so the list is complete only if no earlier
    // search or walk has moved it. Afterwards the cursor is at the end.
    std::vector<std::string> child_names(XMLElement& element)
    {
        std::vector<std::string> names;
        while (XMLElement* child = element.NextChild()) names.push_back(child->GetTagName());
        return names;
    }

    scratch_folder folder;
    XMLDocument document;
};

const char* const toolbar =
    "<Toolbar ID=\"1000\" Editable=\"0\" Name=\"Main &amp; more\">\r\n"
    "  <Button>\r\n"
    "    <iBitmap>0</iBitmap>\r\n"
    "    <idCommand>20</idCommand>\r\n"
    "    <Style>TBSTYLE_BUTTON</Style>\r\n"
    "  </Button>\r\n"
    "</Toolbar>\r\n";

} // namespace

TEST_F(Xml, ReadsAToolbarLayout)
{
    load(toolbar);
    EXPECT_EQ(document.ErrorCode(), 0);
    EXPECT_EQ(child_names(document), std::vector<std::string>{"Toolbar"});
    XMLElement* bar = document.FindChild("Toolbar");
    ASSERT_NE(bar, nullptr);
    // The start values differ from both the stored value and the default, so a call that leaves
    // its output untouched is noticed.
    int id = 0, editable = 5, missing = 0;
    EXPECT_TRUE(bar->GetIntAttribute("ID", id, -1));
    EXPECT_EQ(id, 1000);
    EXPECT_TRUE(bar->GetIntAttribute("editable", editable, -1));  // names without regard to case
    EXPECT_EQ(editable, 0);
    // False means that the default was used; the output is set in either case.
    EXPECT_FALSE(bar->GetIntAttribute("Hidden", missing, 42));
    EXPECT_EQ(missing, 42);
    char name[32];
    EXPECT_TRUE(bar->GetTextAttribute("Name", name, sizeof name, "none"));
    EXPECT_STREQ(name, "Main & more");

    EXPECT_EQ(child_names(*bar), std::vector<std::string>{"Button"});
    XMLElement* button = bar->FindChild("Button");
    ASSERT_NE(button, nullptr);
    int bitmap = -1, command = -1, absent = -1;
    EXPECT_TRUE(button->GetChildInt("iBitmap", bitmap, 9));
    EXPECT_TRUE(button->GetChildInt("idCommand", command, 9));
    EXPECT_FALSE(button->GetChildInt("fsState", absent, 9));
    EXPECT_EQ(bitmap, 0);
    EXPECT_EQ(command, 20);
    EXPECT_EQ(absent, 9);
    char style[32];
    EXPECT_TRUE(button->GetChildText("Style", style, sizeof style, ""));
    EXPECT_STREQ(style, "TBSTYLE_BUTTON");
    // The buffer still holds "TBSTYLE_BUTTON" here, so this also shows that the default replaces
    // old text.
    EXPECT_FALSE(button->GetChildText("Missing", style, sizeof style, "default"));
    EXPECT_STREQ(style, "default");
}

TEST_F(Xml, EmptyElementsAndTagNames)
{
    load("<Bar><Button/><Button /><Other/></Bar>");
    XMLElement* bar = document.FindChild("Bar");
    ASSERT_NE(bar, nullptr);
    // Without a blank the '/' belongs to the name.
    EXPECT_EQ(child_names(*bar), (std::vector<std::string>{"Button/", "Button", "Other/"}));
    // Names are compared whole: this finds the second element, as the first is called "Button/".
    // For the same reason "Other" is not found below.
    XMLElement* button = bar->FindChild("Button");
    ASSERT_NE(button, nullptr);
    char content[16] = "x";
    // An element without content gives false and clears the buffer, which held "x".
    EXPECT_FALSE(button->GetContent(content, sizeof content));
    EXPECT_STREQ(content, "");
    EXPECT_EQ(bar->FindChild("Other"), nullptr);
    EXPECT_EQ(document.ErrorCode(), 0);
}

TEST_F(Xml, SearchMovesTheChildCursorToTheLastMatch)
{
    load("<Bar><Button><id>1</id></Button><Button><id>2</id></Button><Sep/></Bar>");
    XMLElement* bar = document.FindChild("Bar");
    // Both Buttons match and the later one wins, hence the id 2. The cursor stays just behind the
    // match, so NextChild goes on with "Sep/".
    XMLElement* second = bar->FindChild("Button");
    int id = 0;
    second->GetChildInt("id", id, 0);
    EXPECT_EQ(id, 2);
    XMLElement* next = bar->NextChild();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetTagName(), "Sep/");
    EXPECT_EQ(bar->NextChild(), nullptr);
    // A search without a match puts the cursor back before the first child.
    EXPECT_EQ(bar->FindChild("None"), nullptr);
    EXPECT_EQ(bar->NextChild()->GetTagName(), "Button");  // the cursor started over
}

TEST_F(Xml, MalformedTextGivesErrorCodes)
{
    struct Case {
        const char* text;
        int error;
    };
    // An element still open when its parent or the text ends is a missing end tag; an end tag with
    // nothing open has a code of its own.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><Toolbar ID=\"1\"></Toolbar>", XMLElement::missing_end_tag},
        {"</Stray><Toolbar></Toolbar>", XMLElement::end_tag_without_element},
        {"<Toolbar><Button></Toolbar>", XMLElement::missing_end_tag},
        {"<Toolbar ID=\"1\"></Toolbar>", XMLElement::no_error},
    };
    for (const auto& c : cases) {
        // The same document is used for every case, and the last one expects no error after three
        // that failed: each load must reset the code.
        load(c.text);
        EXPECT_EQ(document.ErrorCode(), c.error) << c.text;
    }
    // The declaration holds everything after it as one nameless element.
    load(cases[0].text);
    EXPECT_EQ(child_names(document), std::vector<std::string>{""});
}

TEST_F(Xml, AttributeErrorsFallBackToTheDefault)
{
    // Only double quotes delimit a value, so the single quotes around 1000 count as no quote at
    // all.
    load("<Toolbar ID='1000' Name=\"ok\"></Toolbar>");
    int id = 0;
    EXPECT_FALSE(document.FindChild("Toolbar")->GetIntAttribute("ID", id, 7));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(document.ErrorCode(), XMLElement::attribute_without_quote);

    // The open quote does not swallow the tag: Toolbar is still found, and only reading its
    // attribute fails.
    load("<Toolbar Name=\"open></Toolbar>");
    char name[8];
    EXPECT_FALSE(document.FindChild("Toolbar")->GetTextAttribute("Name", name, sizeof name, "dflt"));
    EXPECT_STREQ(name, "dflt");
    EXPECT_EQ(document.ErrorCode(), XMLElement::attribute_without_closing_quote);
}

TEST_F(Xml, TextsAreCutToTheBuffer)
{
    load("<Toolbar Name=\"12345678\"><Title>abcdefgh</Title></Toolbar>");
    XMLElement* bar = document.FindChild("Toolbar");
    // The calls are told 8 bytes; the 4 behind them keep their '#' and would show a write past the
    // end.
    char buffer[8 + 4];
    std::memset(buffer, '#', sizeof buffer);
    // Cutting is not reported: the result is true although only 7 of the 8 characters fit beside
    // the terminator.
    EXPECT_TRUE(bar->GetTextAttribute("Name", buffer, 8, ""));
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(buffer[8], '#');
    EXPECT_TRUE(bar->GetChildText("Title", buffer, 8, ""));
    EXPECT_STREQ(buffer, "abcdefg");
    char tiny[4];
    // Defaults are cut by the same rule, here to 3 characters and the terminator.
    bar->GetChildText("Missing", tiny, sizeof tiny, "a long default");
    EXPECT_STREQ(tiny, "a l");
    // The content of an element with children holds their markup.
    char content[64];
    EXPECT_TRUE(bar->GetContent(content, sizeof content));
    EXPECT_STREQ(content, "<Title>abcdefgh</Title>");
}

TEST_F(Xml, TextsIntoStringsAreReadWhole)
{
    // 300 characters each, with an entity at the very end that a cut would split.
    const std::string long_name(297, 'n');
    const std::string long_title(297, 't');
    load("<Toolbar Name=\"" + long_name + "&amp;\"><Title>" + long_title + "&lt;</Title></Toolbar>");
    XMLElement* bar = document.FindChild("Toolbar");
    ASSERT_NE(bar, nullptr);
    std::string text;
    EXPECT_TRUE(bar->GetTextAttribute("Name", text, ""));
    EXPECT_EQ(text, long_name + "&");
    EXPECT_TRUE(bar->GetChildText("Title", text, ""));
    EXPECT_EQ(text, long_title + "<");
    EXPECT_FALSE(bar->GetTextAttribute("Missing", text, "fallback"));
    EXPECT_EQ(text, "fallback");
    EXPECT_FALSE(bar->GetChildText("Missing", text, "other"));
    EXPECT_EQ(text, "other");
    // The content is unescaped as one piece, markup included. "&lt;" becomes a bare '<' right
    // before the end tag, so such a text cannot simply be parsed again.
    EXPECT_TRUE(bar->GetContent(text));
    EXPECT_EQ(text, "<Title>" + long_title + "<</Title>");
}

TEST_F(Xml, DeepNestingIsCutOffInsteadOfOverflowingTheStack)
{
    std::string deep;
    // None of these is ever closed, yet the code reported is the one for the depth, not for a
    // missing end tag.
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    load(deep);
    EXPECT_EQ(document.ErrorCode(), XMLElement::nesting_too_deep);
    int depth = 0;
    // Goes down one level per lookup, without recursion. The bounds allow one level more than
    // max_depth and make sure that more than 100 levels are still kept.
    for (XMLElement* e = document.FindChild("a"); e != nullptr; e = e->FindChild("a")) ++depth;
    EXPECT_LE(depth, XMLElement::max_depth + 1);
    EXPECT_GT(depth, 100);
}

TEST_F(Xml, FailedLoadLeavesTheDocumentAsItWas)
{
    load(toolbar);
    // Neither a missing file nor a missing resource may touch the loaded content, so the ID is
    // still 1000 afterwards.
    EXPECT_FALSE(document.LoadFile(folder.file("missing.xml").c_str()));
    EXPECT_FALSE(document.LoadFromResource(GetModuleHandleA(nullptr), "NOSUCHLAYOUT", "XML"));
    ASSERT_NE(document.FindChild("Toolbar"), nullptr);
    int id = 0;
    document.FindChild("Toolbar")->GetIntAttribute("ID", id, 0);
    EXPECT_EQ(id, 1000);
}

TEST_F(Xml, LoadsFromAProgramResource)
{
    // A null module name means the running program, so the TESTLAYOUT resource of type XML has to
    // be linked into the test executable.
    ASSERT_TRUE(document.LoadFromResource(GetModuleHandleA(nullptr), "TESTLAYOUT", "XML"));
    XMLElement* bar = document.FindChild("Toolbar");
    ASSERT_NE(bar, nullptr);
    char name[16];
    bar->GetTextAttribute("Name", name, sizeof name, "");
    EXPECT_STREQ(name, "Res & Co");
    int command = 0;
    EXPECT_TRUE(bar->FindChild("Button")->GetChildInt("idCommand", command, 0));
    EXPECT_EQ(command, 33);
}

TEST(XmlEntities, EscapeAndUnescape)
{
    struct Case {
        const char* plain;
        const char* escaped;
    };
    const Case cases[] = {
        {"a<b>c", "a&lt;b&gt;c"}, {"\"x\" & 'y'", "&quot;x&quot; &amp; &apos;y&apos;"}, {"plain", "plain"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XMLEscape(std::string(c.plain)), c.escaped);
        // Without a buffer the call only measures; the length leaves out the terminator.
        EXPECT_EQ(XMLEscape(c.plain, nullptr, 0), std::strlen(c.escaped));
        EXPECT_EQ(XMLUnescape(std::string(c.escaped)), c.plain);
    }
    // "&nbsp;" is not among the entities known here and stays as written.
    EXPECT_EQ(XMLUnescape(std::string("&lt;x&amp;y&nbsp;z")), "<x&y&nbsp;z");
    EXPECT_EQ(XMLUnescape(std::string("AT&T & &l")), "AT&T & &l");  // no ';': stays as written
    char small[4];
    // The result is the full length, three times "&lt;" or 12, however little fits. A caller sees
    // the cut by comparing it with the buffer size; the cut may split an entity, as here.
    EXPECT_EQ(XMLEscape("<<<", small, sizeof small), 12u);
    EXPECT_STREQ(small, "&lt");
}

TEST(XmlWriter, WritesIndentedLinesByteForByteAndReadsBack)
{
    scratch_folder folder;
    XMLWriter writer(8);  // a small growth step makes the buffer grow several times
    writer.BeginElement("Toolbar");
    writer.AddIntAttribute("ID", 1000);
    writer.AddIntAttribute("Editable", 0);
    writer.BeginElement("Button");
    writer.BeginElement("iBitmap");
    writer.SetIntContent(0);
    writer.EndElement();
    writer.BeginElement("Text");
    writer.SetContent("a < b & \"c\"");
    // An attribute may still be added after the content, as long as the element is open; it ends
    // up in the start tag all the same.
    writer.AddAttribute("Tip", "x&y");
    writer.EndElement();
    // Closes Button, and the next call Toolbar: each BeginElement has its own EndElement.
    writer.EndElement();
    writer.EndElement();
    const std::string path = folder.file("out.xml");
    ASSERT_TRUE(writer.WriteFile(path.c_str()));

    // An element with only text stays on one line, while one with children puts each on its own
    // line, two blanks deeper. Line ends are CR LF, and quotes are escaped in content as well as
    // in attributes.
    const std::string expected =
        "<Toolbar ID=\"1000\" Editable=\"0\">\r\n"
        "  <Button>\r\n"
        "    <iBitmap>0</iBitmap>\r\n"
        "    <Text Tip=\"x&amp;y\">a &lt; b &amp; &quot;c&quot;</Text>\r\n"
        "  </Button>\r\n"
        "</Toolbar>\r\n";
    EXPECT_EQ(folder.read("out.xml"), expected);

    XMLDocument document;
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    EXPECT_EQ(document.ErrorCode(), 0);
    XMLElement* button = document.FindChild("Toolbar")->FindChild("Button");
    char text[32];
    EXPECT_TRUE(button->GetChildText("Text", text, sizeof text, ""));
    EXPECT_STREQ(text, "a < b & \"c\"");
}

TEST(XmlWriter, NothingWrittenIsNotSaved)
{
    scratch_folder folder;
    XMLWriter writer;
    writer.AddAttribute("ID", "1");  // no element open: ignored
    writer.EndElement();
    // With nothing written, saving reports failure and does not leave an empty file behind.
    EXPECT_FALSE(writer.WriteFile(folder.file("empty.xml").c_str()));
    EXPECT_FALSE(std::filesystem::exists(folder.file("empty.xml")));
}

} // namespace xml_test
