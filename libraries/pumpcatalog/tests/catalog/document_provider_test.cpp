/*
 * Checks how documentation links are found for a pump, either through a tab-separated index file
 * lying beside the catalog or through a list kept per pump id. Most index tests write a few rows
 * into a scratch folder, give a provider the path of a catalog in that folder and compare the
 * links it returns. The index has to be on disk before set_catalog_file is called, because that
 * call reads it; the catalog file itself is never created. The later tests cover settings, copies
 * and moves, text and XML storage through the base pointer, and factories that collect links by
 * visiting a pump.
 */
#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/catalog/ini_file.h>
#include <tdr/pumpcatalog/catalog/pumplistdocumentprovider.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include "../archive_helpers.h"

#include <tdr/utility/testing/scratch_folder.h>

#include <boost/lexical_cast.hpp>
#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <filesystem>

namespace document_provider_test {

using namespace tdr::pump_catalog::catalog;
using tdr::testing::scratch_folder;

namespace {

// Ends in a newline so that rows can be appended directly. Many rows below stop after the menu
// field; a row without a lang_code counts as language-neutral.
const char* const header = "type\tspeed\tsize\tdocument\tpath\tmenu\tlang_code\n";

// A provider that has read index_text as the catalog folder's document index.
struct indexed_catalog {
    scratch_folder folder;
    IndexedDocumentProvider provider;

    // Writes the index before handing over the catalog path, since set_catalog_file looks for the
    // index in that path's folder and parses it at once. An index speed that cannot be parsed
    // would therefore throw out of this constructor.
    explicit indexed_catalog(const std::string& index_text, const std::string& index_name = "uf##index.txt",
                             std::shared_ptr<CIniFile> settings = nullptr)
        : provider(settings)
    {
        folder.write(index_name, index_text);
        provider.set_catalog_file(folder.file("cat.PMP"), "");
    }
    std::string root() const { return folder.str(); }
};

// Flattens links to "name=path" strings, so one vector comparison checks captions, paths, count
// and order together.
std::vector<std::string> paths(const std::vector<DocumentLink>& links)
{
    std::vector<std::string> out;
    for (const auto& l : links) out.push_back(l.name + "=" + l.path);
    return out;
}

// Saves and reloads through the base pointer, so the archive has to record the concrete class and
// create it again on loading.
std::unique_ptr<DocumentProvider> text_copy(const DocumentProvider* provider)
{
    std::ostringstream out;
    {
        // The archive gets its own scope so that it is destroyed, and has written everything it
        // will write, before the stream's text is read.
        boost::archive::text_oarchive ar(out);
        ar << provider;
    }
    std::istringstream in(out.str());
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    // The archive allocates the object and leaves its ownership to the caller, so the raw pointer
    // goes straight into a unique_ptr.
    DocumentProvider* loaded = nullptr;
    ar >> loaded;
    return std::unique_ptr<DocumentProvider>(loaded);
}

// The XML counterpart of text_copy. The tag name "docs" must be the same for writing and reading,
// because XML archives match elements by name.
std::unique_ptr<DocumentProvider> xml_copy(const DocumentProvider* provider)
{
    return std::unique_ptr<DocumentProvider>(
        pumpcatalog_test::from_xml<DocumentProvider*>(pumpcatalog_test::to_xml(provider, "docs"), "docs"));
}

std::shared_ptr<CIniFile> online_settings(const CIniFile::key_values& keys)
{
    return std::make_shared<CIniFile>(CIniFile::section_map{{"ONLINE", keys}});
}

} // namespace

TEST(DocumentIndex, GeneralAndSpecialEntriesResolveUnderTheDocumentRoot)
{
    const indexed_catalog cat(std::string(header) + "*\t*\t*\tgeneral.pdf\tdocs\tManual\n"
                                                    "T1\t1780\t10\tspecial.pdf\tdocs\tManual\n");
    // Both rows fit T1 at 1780 with size 10 and share the caption Manual, so only the more
    // specific one is returned. For T2 just the wildcard row fits, which makes it the fallback.
    EXPECT_EQ(paths(cat.provider.find_documents("en", "T1", "10", 1780)),
              std::vector<std::string>{"Manual=" + cat.root() + "\\docs\\special.pdf"});
    EXPECT_EQ(paths(cat.provider.find_documents("en", "T2", "10", 1780)),
              std::vector<std::string>{"Manual=" + cat.root() + "\\docs\\general.pdf"});
}

TEST(DocumentIndex, MostSpecificEntryWinsAndDocumentsKeepFileOrder)
{
    const indexed_catalog cat(std::string("Type\tSpeed\tSize\tDocument\tPath\tMenu\n") +
                              "T1\t1780\t10\tmost.pdf\tdocs\tCurves\n"       // line 0: T, V, Z
                              "*\t*\t*\tany.pdf\tdocs\tCurves\n"             // line 1: least specific
                              "*\t*\t*\tmanual.pdf\tdocs\tManual\n"          // line 2
                              "T1\t*\t10\ttype-size.pdf\tdocs\tSheet\n"      // line 3
                              "T1\t#\t#\ttype.pdf\tdocs\tType overview\n"    // line 4: type document
                              "*\t\t\t*\t*\tweb.htm\tweb\tWeb page\n"        // line 5: empty fields dropped
                              "T1\t*\t*\thttp://x.example/a\tdocs\tOnline\n" // line 6: web address alone
                              "short\tline\n");
    EXPECT_EQ(paths(cat.provider.find_documents("en", "T1", "10", 1780)),
              (std::vector<std::string>{"Curves=" + cat.root() + "\\docs\\most.pdf",
                                        "Manual=" + cat.root() + "\\docs\\manual.pdf",
                                        "Sheet=" + cat.root() + "\\docs\\type-size.pdf",
                                        "Web page=" + cat.root() + "\\web.htm", "Online=http://x.example/a"}));
    // An empty second argument means the provider's own document root; the next check passes
    // another root, which replaces it and keeps the rest of the path, docs\type.pdf.
    EXPECT_EQ(cat.provider.type_document("en", "", "T1"),
              (DocumentLink{cat.root() + "\\docs\\type.pdf", "Type overview"}));
    EXPECT_EQ(cat.provider.type_document("en", "R:\\other", "T1").path, "R:\\other\\docs\\type.pdf");
    // A type without a # row gets an empty link; the wildcard rows do not stand in for a type
    // document.
    EXPECT_EQ(cat.provider.type_document("en", "", "T2"), DocumentLink());
    // The header was written with capitals, yet the column is looked up in lower case. Columns
    // count from 0, so Menu, the sixth, is 5.
    EXPECT_EQ(cat.provider.column_order().at("menu"), 5u);
}

TEST(DocumentIndex, LanguagesFallBackToTheirShortCodeThenToTheNeutralEntries)
{
    const indexed_catalog cat(std::string(header) + "*\t*\t*\tpt.pdf\tdocs\tManual\tpt\n"
                                                    "*\t*\t*\tneutral.pdf\tdocs\tManual\n"
                                                    "T9\t*\t*\tfr.pdf\tdocs\tManual\tfr\n");
    struct Case {
        const char* language;
        const char* document; // "" for none
    };
    // The fallback depends on whether the index has the language, not on whether a document
    // matches. pt-BR has no entries and drops to pt, and de drops to the neutral row. For fr there
    // is an entry, though only for T9, so T1 gets nothing instead of neutral.pdf.
    const Case cases[] = {{"pt-BR", "pt.pdf"}, {"pt", "pt.pdf"}, {"de", "neutral.pdf"}, {"", "neutral.pdf"}, {"fr", ""}};
    for (const auto& c : cases) {
        const auto docs = cat.provider.find_documents(c.language, "T1", "10", 1780);
        if (*c.document == 0) {
            EXPECT_TRUE(docs.empty()) << c.language;
        } else {
            // ASSERT rather than EXPECT, because the next line reads docs[0] and must not run on
            // an empty result.
            ASSERT_EQ(docs.size(), 1u) << c.language;
            EXPECT_EQ(docs[0].path, cat.root() + "\\docs\\" + c.document) << c.language;
        }
    }
}

TEST(DocumentIndex, IndexFileIsFoundByNameInAnyCase)
{
    const std::string line = std::string(header) + "*\t*\t*\ta.pdf\tdocs\tManual\n";
    // Extra text is accepted between "index" and ".txt", but the two # characters must be present
    // and the name must end in .txt. Without a matching file the provider simply stays empty. Each
    // temporary catalog lives until the end of its statement, so its provider is still valid
    // during the lookup.
    EXPECT_EQ(indexed_catalog(line, "UF##INDEX.TXT").provider.find_documents("en", "T", "S", 1).size(), 1u);
    EXPECT_EQ(indexed_catalog(line, "uf##index.pumps.txt").provider.find_documents("en", "T", "S", 1).size(), 1u);
    EXPECT_TRUE(indexed_catalog(line, "uf01index.txt").provider.find_documents("en", "T", "S", 1).empty());
    EXPECT_TRUE(indexed_catalog(line, "uf##index.txt.bak").provider.find_documents("en", "T", "S", 1).empty());
}

TEST(DocumentIndex, DocumentsNeverLeaveTheCatalogFolder)
{
    // The rejected rows cover a parent folder, a path that climbs out midway, a drive, a network
    // share and a rooted path. In docs\..\.. the first .. only cancels docs; the second leaves the
    // root. The Web up row puts the climb into the document field, so that field is checked as
    // well as the path.
    const indexed_catalog cat(std::string(header) + "*\t*\t*\tsecret.pdf\t..\tUp\n"
                                                    "*\t*\t*\tx.pdf\tdocs\\..\\..\tUp twice\n"
                                                    "*\t*\t*\tx.pdf\tC:\\Windows\tDrive\n"
                                                    "*\t*\t*\tx.pdf\t\\\\server\\share\tUNC\n"
                                                    "*\t*\t*\tx.pdf\t\\root\tRooted\n"
                                                    "*\t*\t*\t..\\x.pdf\tweb\tWeb up\n"
                                                    "*\t*\t*\tok.pdf\tdocs\tKept\n");
    // A rejected row is dropped by itself; reading goes on and the valid last row is still found.
    EXPECT_EQ(paths(cat.provider.find_documents("en", "T", "S", 1)),
              std::vector<std::string>{"Kept=" + cat.root() + "\\docs\\ok.pdf"});

    // A document folder named by the settings must lie inside the catalog's folder too.
    const char* const outside[] = {"..\\docs", "C:\\docs", "\\\\server\\docs", "\\docs", "docs\\..\\.."};
    // A refused folder name turns into an empty subdir, not an exception.
    for (const char* subdir : outside)
        EXPECT_EQ(IndexedDocumentProvider(online_settings({{"Subdir", subdir}})).subdir(), "") << subdir;
}

TEST(DocumentIndex, ShortRowsLongLinesAndBadSpeeds)
{
    // The header places "menu" at column 7; a row of 6 fields must not be read past its end.
    const indexed_catalog narrow("type\tspeed\tsize\tdocument\tpath\tlang_code\tx\tmenu\n"
                                 "*\t*\t*\ta.pdf\tdocs\ten\n"
                                 "*\t*\t*\tb.pdf\tdocs\ten\tx\tCaption\n");
    // Fields are located by header name, not by fixed position. The first row has fields 0 to 5
    // and no caption at 7, so it is left out; the second has eight fields and supplies one.
    EXPECT_EQ(paths(narrow.provider.find_documents("en", "T", "S", 1)),
              std::vector<std::string>{"Caption=" + narrow.root() + "\\docs\\b.pdf"});

    // Reading stops at a line longer than 2047 characters and keeps what it read.
    const indexed_catalog long_line(std::string(header) + "*\t*\t*\ta.pdf\tdocs\tFirst\n" + std::string(2048, 'x') +
                                    "\n*\t*\t*\tb.pdf\tdocs\tAfter\n");
    EXPECT_EQ(paths(long_line.provider.find_documents("en", "T", "S", 1)),
              std::vector<std::string>{"First=" + long_line.root() + "\\docs\\a.pdf"});
    // The other side of the limit: 2047 characters followed by a carriage return and line feed
    // still fit, so reading goes on. The long line is a single field and adds no link, which
    // leaves First and After.
    const indexed_catalog just_fits(std::string(header) + "*\t*\t*\ta.pdf\tdocs\tFirst\r\n" + std::string(2047, 'x') +
                                    "\r\n*\t*\t*\tb.pdf\tdocs\tAfter\r\n");
    EXPECT_EQ(just_fits.provider.find_documents("en", "T", "S", 1).size(), 2u);

    // Covers text, a negative number, trailing characters and a value above the 32-bit range
    // (4294967295). Unlike a short row, which is skipped, a bad speed makes the whole
    // set_catalog_file call fail.
    for (const char* speed : {"fast", "-5", "12x", "99999999999"}) {
        scratch_folder folder;
        folder.write("uf##index.txt", std::string(header) + "*\t" + speed + "\t*\ta.pdf\tdocs\tM\n");
        IndexedDocumentProvider provider;
        EXPECT_THROW(provider.set_catalog_file(folder.file("cat.PMP"), ""), boost::bad_lexical_cast) << speed;
    }
}

TEST(DocumentIndex, DocumentFolderComesFromTheSettingsAndRootsTheIndex)
{
    struct Case {
        CIniFile::key_values keys;
        const char* subdir;
    };
    // The folder comes from Main with a trailing file name and any %s markers removed, so
    // "%sdocs\index.htm%s" gives docs. Subdir takes precedence when both keys are present, and a
    // Web address alone names no folder.
    const Case cases[] = {
        {{{"Main", "docs\\index.htm"}}, "docs"},
        {{{"Main", "docs"}}, "docs"},
        {{{"Main", "%sdocs\\index.htm%s"}}, "docs"},
        {{{"Main", "docs\\index.htm"}, {"Subdir", "manuals"}}, "manuals"},
        {{{"Web", "http://pumps.example"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(IndexedDocumentProvider(online_settings(c.keys)).subdir(), c.subdir);
    // Folder names longer than a path buffer are kept whole, not cut into another folder.
    const std::string deep = std::string(200, 'd') + "\\" + std::string(100, 'm');
    // The name is 200 + 1 + 100 = 301 characters, beyond the 260 of the Windows MAX_PATH constant.
    EXPECT_EQ(IndexedDocumentProvider(online_settings({{"Subdir", deep}})).subdir(), deep);
    EXPECT_EQ(IndexedDocumentProvider(online_settings({{"Main", deep + "\\index.htm"}})).subdir(), deep);

    // With the document folder present, the index beside the catalog resolves into it.
    scratch_folder folder;
    // The folder has to exist before the catalog path is set, as a missing one does not become the
    // document root. The index stays beside the catalog; only the documents are looked up in
    // manuals.
    std::filesystem::create_directory(folder.path() / "manuals");
    folder.write("uf##index.txt", std::string(header) + "*\t*\t*\ta.pdf\tweb\tManual\n");
    IndexedDocumentProvider provider(online_settings({{"Subdir", "manuals"}, {"Web", "http://pumps.example"}}));
    provider.set_catalog_file(folder.file("cat.PMP"), "");
    EXPECT_EQ(provider.document_root(), folder.file("manuals"));
    EXPECT_EQ(paths(provider.find_documents("en", "T", "S", 1)),
              std::vector<std::string>{"Manual=" + folder.file("manuals") + "\\a.pdf"});
    EXPECT_TRUE(provider.has_web_link());
    EXPECT_EQ(provider.catalog_web_link(), (DocumentLink{"http://pumps.example", "Pump Details"}));
}

TEST(DocumentIndex, PumpDetailsLinkEncodesItsValues)
{
    const IndexedDocumentProvider provider(online_settings({{"Web", "http://pumps.example/d"}}));
    // Values are percent-encoded, so the space in "3x4 B" becomes %20 and the & in "a&b" below
    // becomes %26 instead of starting a new parameter.
    EXPECT_EQ(provider.pump_details_link("3x4 B", 1780, "10", "V1", "A"),
              (DocumentLink{"http://pumps.example/d?PTY=3x4%20B&PSS=1780&PSZ=10&PID=V1&PII=A", "Pump Details"}));
    // Without a web address the result is the bare query, not an empty link, so callers need
    // has_web_link to tell the two apart. Empty values keep their keys.
    EXPECT_EQ(IndexedDocumentProvider().pump_details_link("a&b", 9999, "", "", "").path, "?PTY=a%26b&PSS=9999&PSZ=&PID=&PII=");
    EXPECT_FALSE(IndexedDocumentProvider().has_web_link());
}

TEST(DocumentProviders, ReRootingKeepsDocumentsInsideTheCatalogFolder)
{
    scratch_folder folder;
    std::filesystem::create_directory(folder.path() / "docs");
    IndexedDocumentProvider with_subdir(online_settings({{"Subdir", "docs"}}));
    with_subdir.set_catalog_location(folder.file("cat.vpc"));
    EXPECT_EQ(with_subdir.document_root(), folder.file("docs"));

    // A configured folder that does not exist is ignored and the catalog's own folder becomes the
    // root. No index file is needed here, as only the location is set.
    IndexedDocumentProvider missing_subdir(online_settings({{"Subdir", "manuals"}}));
    missing_subdir.set_catalog_location(folder.file("cat.vpc"));
    EXPECT_EQ(missing_subdir.document_root(), folder.str());
}

TEST(DocumentProviders, EqualityCopiesAndMoves)
{
    const indexed_catalog cat(std::string(header) + "*\t*\t*\ta.pdf\tdocs\tManual\n");
    IndexedDocumentProvider copy(cat.provider);
    EXPECT_TRUE(copy.equals(cat.provider));
    // Equality leaves the document root out: the copy now resolves elsewhere but still holds the
    // same index, so it stays equal. Catalogs loaded from different folders can thus compare
    // equal.
    copy.set_catalog_location("Q:\\elsewhere\\cat.vpc"); // only the root changes
    EXPECT_NE(copy.document_root(), cat.provider.document_root());
    EXPECT_TRUE(copy.equals(cat.provider));
    EXPECT_FALSE(IndexedDocumentProvider().equals(cat.provider));
    // Asked from both sides, because each class has to answer false for the other one instead of
    // failing on the type.
    EXPECT_FALSE(PumpListDocumentProvider().equals(IndexedDocumentProvider()));
    EXPECT_FALSE(IndexedDocumentProvider().equals(PumpListDocumentProvider()));

    IndexedDocumentProvider moved(std::move(copy));
    EXPECT_TRUE(moved.equals(cat.provider));
    IndexedDocumentProvider target;
    target = std::move(moved);
    EXPECT_TRUE(target.equals(cat.provider));
    // Self-move must keep the contents; moving member containers onto themselves without a guard
    // could leave them empty.
    target = std::move(target);
    EXPECT_TRUE(target.equals(cat.provider));
    EXPECT_TRUE(cat.provider.clone()->equals(cat.provider));
}

TEST(DocumentProviders, PumpListKeepsTheFirstListOfEachPump)
{
    const auto id = boost::uuids::string_generator()("0f8fad5b-d9cb-469f-a165-70867728950e");
    PumpListDocumentProvider provider(id, {{"a.pdf", "A"}});
    // A second list for a known pump is ignored, neither merged nor substituted, so only "A"
    // remains.
    provider.add_links(id, {{"b.pdf", "B"}});
    EXPECT_EQ(provider.links(id), (std::vector<DocumentLink>{{"a.pdf", "A"}}));
    // The capture has to exist before the call with the nil id, which throws nothing and stores
    // nothing; the log message is its only trace.
    tdr::testing::log_capture log;
    provider.add_links(boost::uuids::uuid{}, {{"c.pdf", "C"}});
    EXPECT_TRUE(provider.links(boost::uuids::uuid{}).empty());
    EXPECT_TRUE(log.contains("Id to add document links is NULL. Cannot add links."));
    EXPECT_TRUE(provider.clone()->equals(provider));
}

TEST(DocumentProviders, StoredFormsRoundTripThroughTheBasePointer)
{
    // Gives the stored forms varied content: an entry under a language, a neutral type document
    // with a web address, and settings for both Web and Subdir.
    const indexed_catalog cat(std::string(header) + "T1\t1780\t10\ta.pdf\tdocs\tManual\tde\n"
                                                    "*\t#\t#\thttp://x.example\tweb\tSite\n",
                              "uf##index.txt", online_settings({{"Web", "http://pumps.example"}, {"Subdir", "docs"}}));
    const auto id = boost::uuids::string_generator()("0F8FAD5B-D9CB-469F-A165-70867728950E");
    const PumpListDocumentProvider list(id, {{"a.pdf", "A"}, {"http://b", "B"}});
    // The casts give both addresses one common type, which the braced list needs, and make saving
    // go through the base class.
    for (const DocumentProvider* original : {static_cast<const DocumentProvider*>(&cat.provider),
                                             static_cast<const DocumentProvider*>(&list)}) {
        const auto text = text_copy(original);
        const auto xml = xml_copy(original);
        ASSERT_TRUE(text && xml);
        EXPECT_TRUE(text->equals(*original));
        EXPECT_TRUE(xml->equals(*original));
    }
    const std::string xml = pumpcatalog_test::to_xml(static_cast<const DocumentProvider*>(&list), "docs");
    // The class name is part of the stored form, so registering the class under another name would
    // change what is written. The id was parsed from upper case but is written in lower case.
    EXPECT_NE(xml.find("class_name=\"tdr::pump_catalog::catalog::PumpListDocumentProvider\""), std::string::npos);
    EXPECT_NE(xml.find("0f8fad5b-d9cb-469f-a165-70867728950e"), std::string::npos);
}

TEST(DocumentProviders, OlderStoredFormPutsItsIndexUnderTheNeutralLanguage)
{
    // Supplies the fixed part of a version 0 record and inserts the given index. That older index
    // nests type, speed and size, with no language level above them.
    const auto provider_xml = [](const std::string& index) {
        return pumpcatalog_test::xml_archive(
            "<docs class_id=\"0\" class_name=\"tdr::pump_catalog::catalog::IndexedDocumentProvider\" "
            "tracking_level=\"1\" version=\"0\" object_id=\"_0\">"
            "<DocumentProvider class_id=\"1\" tracking_level=\"0\" version=\"0\"></DocumentProvider>"
            "<web_link>http://w</web_link><catalog_filename>C:\\cat.PMP</catalog_filename>"
            "<documentRoot>C:\\docs</documentRoot><subdir>docs</subdir>"
            "<column_order class_id=\"2\" tracking_level=\"0\" version=\"0\"><count>0</count>"
            "<item_version>0</item_version></column_order>" +
            index + "</docs>");
    };
    const std::string one_entry =
        "<index class_id=\"4\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>"
        "<item class_id=\"5\" tracking_level=\"0\" version=\"0\"><first>T1</first>"
        "<second class_id=\"6\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>"
        "<item class_id=\"7\" tracking_level=\"0\" version=\"0\"><first>0</first>"
        "<second class_id=\"8\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>0</item_version>"
        "<item class_id=\"9\" tracking_level=\"0\" version=\"0\"><first>*</first>"
        "<second class_id=\"10\" tracking_level=\"0\" version=\"0\"><path>a.pdf</path><name>Manual</name><id>3</id>"
        "</second></item></second></item></second></item></index>";
    const std::string empty_index =
        "<index class_id=\"4\" tracking_level=\"0\" version=\"0\"><count>0</count><item_version>0</item_version></index>";

    std::unique_ptr<DocumentProvider> loaded(pumpcatalog_test::from_xml<DocumentProvider*>(provider_xml(one_entry), "docs"));
    const auto& indexed = dynamic_cast<const IndexedDocumentProvider&>(*loaded);
    // Loading wraps the old index in one entry with the language "". The lookup for "de" then
    // reaches it through the usual fallback, and the stored speed 0 and size * match 1750 and 10.
    // The path is joined to the stored documentRoot.
    ASSERT_EQ(indexed.language_index().size(), 1u);
    EXPECT_EQ(indexed.language_index().begin()->first, "");
    EXPECT_EQ(indexed.find_documents("de", "T1", "10", 1750),
              std::vector<DocumentLink>{(DocumentLink{"C:\\docs\\a.pdf", "Manual"})});
    EXPECT_EQ(indexed.web_link(), "http://w");

    std::unique_ptr<DocumentProvider> empty(pumpcatalog_test::from_xml<DocumentProvider*>(provider_xml(empty_index), "docs"));
    // An empty old index must not leave an empty neutral language behind; the language map itself
    // stays empty.
    EXPECT_TRUE(dynamic_cast<const IndexedDocumentProvider&>(*empty).language_index().empty());
}

TEST(DocumentProviders, FactoriesFindThePumpsDocuments)
{
    // Leaves the synchronous speed unset when no rpm is given, which is how the "No speed" case is
    // made.
    const auto pump_of = [](const char* type, const char* size, boost::optional<unsigned> rpm) {
        tdr::pump_catalog::pumps::catalog_speeds speeds;
        if (rpm) speeds.synch = tdr::pump_catalog::rpm_to_speed(*rpm);
        auto pump = std::make_shared<tdr::pump_catalog::CPump>();
        pump->set_curves(std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds));
        pump->props.mfg_type = type;
        pump->props.size = size;
        return pump;
    };
    const indexed_catalog cat(std::string(header) + "T1\t1780\t10\ta.pdf\tdocs\tAt 1780\n"
                                                    "T1\t9999\t10\tb.pdf\tdocs\tNo speed\n"
                                                    "T1\t1750\t10\tc.pdf\tdocs\tAt 1750\tde\n");
    const auto factory = cat.provider.make_document_factory("en");
    struct Case {
        boost::optional<unsigned> rpm;
        const char* caption;
    };
    // A pump without a speed is looked up as 9999, so the second row is the one it finds. The 1750
    // row is filed under de and stays out of reach of the "en" factory, which falls back to the
    // neutral rows.
    const Case cases[] = {{1780u, "At 1780"}, {boost::none, "No speed"}};
    for (const auto& c : cases) {
        auto pump = pump_of("T1", "10", c.rpm);
        // One factory serves both cases, so the links of the previous pump are cleared before the
        // next visit.
        factory->clear();
        pump->accept(*factory);
        ASSERT_EQ(factory->documents().size(), 1u) << c.caption << " speed " << document_speed(*pump);
        EXPECT_EQ(factory->documents()[0].name, c.caption);
    }
    // The language is fixed when the factory is made, and de-AT falls back to de just as in a
    // direct lookup.
    auto german = cat.provider.make_document_factory("de-AT");
    auto pump = pump_of("T1", "10", 1750u);
    pump->accept(*german);
    ASSERT_EQ(german->documents().size(), 1u);
    EXPECT_EQ(german->documents()[0].name, "At 1750");
    german->clear();
    EXPECT_TRUE(german->documents().empty());

    const auto id = boost::uuids::string_generator()("0f8fad5b-d9cb-469f-a165-70867728950e");
    const PumpListDocumentProvider list(id, {{"a.pdf", "A"}});
    // Pump lists carry no language, so the links are found for "fr" too.
    auto list_factory = list.make_document_factory("fr");
    pump->set_id(id);
    pump->accept(*list_factory);
    EXPECT_EQ(list_factory->documents(), (std::vector<DocumentLink>{{"a.pdf", "A"}}));
    pump->set_id(boost::uuids::uuid{});
    // There is no clear() before this visit: a pump without a list has to replace the earlier
    // result with an empty one.
    pump->accept(*list_factory);
    EXPECT_TRUE(list_factory->documents().empty());
}

} // namespace document_provider_test
