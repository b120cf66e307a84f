// The skinned button bar on a layout of overlapping buttons, links, commands and quick images,
// driven with the mouse messages a user's pointer sends.
#include <tdr/gui/button_bar.h>

#include <tdr/utility/testing/scratch_folder.h>
#include <tdr/utility/xml.h>

#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace button_bar_test {

using namespace toolkit_test;

namespace {

// A 24-bit bitmap file of one colour.
void write_bitmap(const std::filesystem::path& path, int w, int h, COLORREF colour)
{
    // Rows of a bitmap file are padded to a multiple of four bytes: a width of 5 needs 15 bytes
    // and gets 16, a width of 100 needs exactly 300.
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * h);
    // The letters BM, as they stand in the file with the low byte first.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string pixels(static_cast<std::size_t>(stride * h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char* p = &pixels[static_cast<std::size_t>(y * stride + x * 3)];
            // Pixels are stored as blue, green, red, the reverse of the order in RGB(). Rows run
            // from the bottom up, which makes no difference with a single colour.
            p[0] = static_cast<char>(GetBValue(colour));
            p[1] = static_cast<char>(GetGValue(colour));
            p[2] = static_cast<char>(GetRValue(colour));
        }
    // Binary mode matters: in text mode each byte of value 10 would be written as two and shift
    // everything after it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out << pixels;
}

// The layout files of this program carry no XML declaration.
const char* const layout = R"(<layout>
  <button x="0" y="0" width="100" height="40">
    <standard><filename>red.bmp</filename></standard>
    <rollover><filename>green</filename></rollover>
    <pushed><filename>blue.bmp</filename></pushed>
    <command>501</command>
    <link>https://example.com/pumps?a=1&amp;b=2</link>
  </button>
  <button x="80" y="0" width="100" height="40">
    <standard><filename>red.bmp</filename></standard>
    <pushed><filename>blue.bmp</filename></pushed>
    <command>502</command>
  </button>
  <button x="0" y="60" width="60" height="30">
    <command>503</command>
  </button>
  <button x="100" y="60" width="200" height="50">
    <quickimage border="1"><icon>http://example.com</icon><text size="16">Web site</text></quickimage>
  </button>
  <button x="320" y="0" width="40" height="40">
    <standard><filename>..\outside.bmp</filename></standard>
  </button>
</layout>
)";

// RECT has no comparison of its own, so the rectangles are taken by value and passed on to
// EqualRect.
bool same_rect(RECT a, RECT b)
{
    return EqualRect(&a, &b) != FALSE;
}

// These are globals because record_open is a plain function and cannot reach the fixture. They
// keep their values from one test to the next unless the fixture sets them again.
std::vector<std::string> opened;
std::string command_queued_at_open;
HWND command_target = nullptr;

void record_open(const std::string& link)
{
    MSG pending;
    // Looks for the command at the moment the link is opened, which shows the order of the two.
    // PM_NOREMOVE leaves the message in the queue for commands() to collect.
    command_queued_at_open = PeekMessageA(&pending, command_target, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) ? "queued" : "not yet";
    opened.push_back(link);
}

// Each test gets its own images folder, parent window and loaded layout, but no bar yet: it calls
// create(), or bar.Create() with a document of its own. Links go to record_open, so a click only
// notes them.
class ButtonBar : public ::testing::Test {
protected:
    ButtonBar()
    {
        opened.clear();
        tdr::gui::detail::set_button_bar_opener(record_open);
        const auto images = folder.path() / "images";
        std::filesystem::create_directories(images);
        write_bitmap(images / "red.bmp", 100, 40, RGB(255, 0, 0));
        write_bitmap(images / "green.bmp", 100, 40, RGB(0, 255, 0));
        write_bitmap(images / "blue.bmp", 100, 40, RGB(0, 0, 255));
        // This file exists one level above the images folder, so the missing picture of the last
        // button shows that the path was refused and not that the file was absent.
        write_bitmap(folder.path() / "outside.bmp", 40, 40, RGB(0, 0, 0));
        folder.write("images\\layout.xml", layout);
        // A popup without a border, so its client area is the full 600 x 300 on which the
        // placement checks rely.
        parent = CreateWindowExA(0, "STATIC", "parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 600, 300, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        command_target = parent;
        EXPECT_TRUE(document.LoadFile(folder.file("images\\layout.xml").c_str()));
    }
    ~ButtonBar() override
    {
        // The bar lets go of its images while its parent still exists. The opener is reset last,
        // so that record_open does not stay installed after the test.
        bar.FreeImages();
        DestroyWindow(parent);
        tdr::gui::detail::set_button_bar_opener(nullptr);
    }

    void create() { bar.Create(parent, parent, GetModuleHandleA(nullptr), &document, folder.file("images")); }
    // Sent straight to the bar's window in client coordinates, so the bar has dealt with it on
    // return and the real pointer plays no part.
    void mouse(UINT message, int x, int y, WPARAM keys = 0) { SendMessageA(bar.Window(), message, keys, MAKELPARAM(x, y)); }
    // Empties the parent's queue of commands, so a second call returns only what was posted since.
    // The whole wParam is taken: a notification code in its high word would show up as a different
    // number.
    std::vector<int> commands()
    {
        std::vector<int> found;
        MSG message;
        while (PeekMessageA(&message, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE)) found.push_back(static_cast<int>(message.wParam));
        return found;
    }
    COLORREF pixel(int x, int y)
    {
        // Paints what is still pending first; otherwise the pixel could show the state before the
        // last mouse message.
        UpdateWindow(bar.Window());
        const HDC dc = GetDC(bar.Window());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(bar.Window(), dc);
        return c;
    }

    tdr::testing::scratch_folder folder;
    XMLDocument document;
    HWND parent = nullptr;
    CButtonBar bar;
};

} // namespace

// The buttons reach furthest right at 320 + 40 = 360 and furthest down at 60 + 50 = 110. Centring
// them in the parent gives a left edge of (600 - 360) / 2 = 120 and a top of (300 - 110) / 2 = 95.
TEST_F(ButtonBar, ButtonsPicturesAndPlacementFromTheLayout)
{
    create();
    ASSERT_NE(bar.Window(), nullptr);
    const auto& buttons = bar.Buttons();
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0].command, 501);
    EXPECT_EQ(buttons[0].link, "https://example.com/pumps?a=1&b=2");
    // The rollover picture is named "green" in the layout, without an extension, yet must be found
    // as green.bmp.
    for (int s = 0; s < 3; ++s) EXPECT_NE(buttons[0].pictures[s], nullptr) << s;
    EXPECT_EQ(buttons[1].pictures[CButtonBar::rollover], nullptr);
    // A picture file outside the images folder is never read.
    EXPECT_EQ(buttons[4].pictures[CButtonBar::standard], nullptr);
    // The quick image names no picture files, but still has a picture for each of the three
    // states.
    for (int s = 0; s < 3; ++s) EXPECT_NE(buttons[3].pictures[s], nullptr) << "quick image " << s;

    // The buttons span 360 x 110, centred in the 600 x 300 parent.
    EXPECT_TRUE(same_rect(child_rect(bar.Window()), RECT{120, 95, 480, 205}));
    EXPECT_EQ(pixel(10, 10), RGB(255, 0, 0));

    // In a smaller area the bar is cut to it and placed at its top left.
    bar.Layout(RECT{0, 0, 200, 80});
    EXPECT_TRUE(same_rect(child_rect(bar.Window()), RECT{0, 0, 200, 80}));
    bar.Layout(RECT{10, 20, 210, 100});
    EXPECT_TRUE(same_rect(child_rect(bar.Window()), RECT{10, 20, 210, 100}));
}

TEST_F(ButtonBar, LaterOfTwoOverlappingButtonsGetsTheMouse)
{
    create();
    // The first button covers x from 0 to 100 and the second from 80 to 180, so 90 lies in both
    // and 10 only in the first.
    mouse(WM_MOUSEMOVE, 90, 20);
    EXPECT_EQ(bar.Current(), 1);
    // Its rollover picture is missing: it stays in the standard state.
    EXPECT_EQ(bar.Buttons()[1].state, CButtonBar::standard);
    EXPECT_EQ(bar.Buttons()[0].state, CButtonBar::standard);
    mouse(WM_MOUSEMOVE, 10, 20);
    EXPECT_EQ(bar.Current(), 0);
    EXPECT_EQ(bar.Buttons()[0].state, CButtonBar::rollover);
    EXPECT_EQ(pixel(10, 10), RGB(0, 255, 0));
    mouse(WM_MOUSEMOVE, 70, 50);  // between the buttons
    EXPECT_EQ(bar.Current(), -1);
    EXPECT_EQ(bar.Buttons()[0].state, CButtonBar::standard);
}

TEST_F(ButtonBar, ClickOpensTheLinkThenPostsTheCommand)
{
    create();
    mouse(WM_MOUSEMOVE, 10, 10);
    mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    EXPECT_EQ(bar.Buttons()[0].state, CButtonBar::pushed);
    EXPECT_EQ(pixel(10, 10), RGB(0, 0, 255));
    mouse(WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/pumps?a=1&b=2"});
    EXPECT_EQ(command_queued_at_open, "not yet");
    EXPECT_EQ(commands(), std::vector<int>{501});
    // The release leaves no button current although the pointer has not moved away, so the next
    // click needs a mouse move first.
    EXPECT_EQ(bar.Buttons()[0].state, CButtonBar::standard);
    EXPECT_EQ(bar.Current(), -1);
}

TEST_F(ButtonBar, LinksAreReadWholeOrRefusedWhenTooLong)
{
    // The first link has 221 characters but 421 as written; the second has 320 and is refused, as
    // cut it would open another address.
    std::string entities, decoded;
    // Each round adds 8 characters as written and 4 once decoded. With the 21 in front, that makes
    // 421 and 221.
    for (int i = 0; i < 50; ++i) {
        entities += "q=1&amp;";
        decoded += "q=1&";
    }
    const std::string too_long = "https://example.com/" + std::string(300, 'x');
    folder.write("images\\links.xml", "<layout>\r\n"
                                       "<button x=\"0\" y=\"0\" width=\"50\" height=\"50\"><command>601</command>"
                                       "<link>https://example.com/?" + entities + "</link></button>\r\n"
                                       "<button x=\"60\" y=\"0\" width=\"50\" height=\"50\"><command>602</command>"
                                       "<link>" + too_long + "</link></button>\r\n"
                                       "</layout>\r\n");
    XMLDocument links;
    ASSERT_TRUE(links.LoadFile(folder.file("images\\links.xml").c_str()));
    bar.Create(parent, parent, GetModuleHandleA(nullptr), &links, folder.file("images"));
    ASSERT_EQ(bar.Buttons().size(), 2u);
    EXPECT_EQ(bar.Buttons()[0].link, "https://example.com/?" + decoded);
    EXPECT_EQ(bar.Buttons()[1].link, "");

    // One click in each button. The refused link costs the second button only its link: its
    // command is still posted.
    for (int x : {10, 70}) {
        mouse(WM_MOUSEMOVE, x, 10);
        mouse(WM_LBUTTONDOWN, x, 10, MK_LBUTTON);
        mouse(WM_LBUTTONUP, x, 10);
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/?" + decoded});
    EXPECT_EQ(commands(), (std::vector<int>{601, 602}));
}

TEST_F(ButtonBar, ReleaseElsewhereOrClickWithoutMoveDoesNothing)
{
    create();
    mouse(WM_MOUSEMOVE, 10, 10);
    mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    // The pointer is dragged onto the second button and released there. Neither button may act:
    // the first lost the pointer, and the second was never pressed.
    mouse(WM_MOUSEMOVE, 150, 10, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 150, 10);
    // A click with no move before it: no button is current.
    mouse(WM_LBUTTONDOWN, 150, 10, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 150, 10);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(commands().empty());
}

TEST_F(ButtonBar, ButtonWithoutPicturesShowsTheHandForItsCommand)
{
    create();
    mouse(WM_MOUSEMOVE, 10, 70);
    EXPECT_EQ(bar.Current(), 2);
    // The cursor message is sent by hand, because a mouse move that is only sent does not make
    // Windows ask for a cursor.
    SendMessageA(bar.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.Window()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The handles can be compared because LoadCursorA returns the same shared handle each time for
    // a system cursor.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
    // This point lies right of the third button, which ends at x 60, and left of the fourth, which
    // starts at 100.
    mouse(WM_MOUSEMOVE, 80, 100);
    SendMessageA(bar.Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.Window()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    mouse(WM_MOUSEMOVE, 10, 70);
    mouse(WM_LBUTTONDOWN, 10, 70, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 10, 70);
    EXPECT_EQ(commands(), std::vector<int>{503});
}

// The root element is not a layout, so no window is made. Later calls, including FreeImages() in
// the fixture's destructor, have to cope with that.
TEST_F(ButtonBar, WithoutLayoutElementThereIsNoBar)
{
    XMLDocument other;
    folder.write("images\\empty.xml", "<buttons><button/></buttons>");
    ASSERT_TRUE(other.LoadFile(folder.file("images\\empty.xml").c_str()));
    bar.Create(parent, parent, GetModuleHandleA(nullptr), &other, folder.file("images"));
    EXPECT_EQ(bar.Window(), nullptr);
    EXPECT_TRUE(bar.Buttons().empty());
    bar.Layout(RECT{0, 0, 10, 10});  // nothing to place
}

TEST(ButtonBarIcons, QuickImageIconComesFromTheTextsKind)
{
    struct Case {
        const char* text;
        const char* source;
    };
    // Addresses are known by their start, in either case, and a bare number is a resource. A name
    // with an extension gives that file type even if no such file exists, and the logo is left for
    // text that leads nowhere.
    const Case cases[] = {
        {"http://www.example.com", "type .htm"},
        {"HTTP://example.com", "type .htm"},
        {"www.example.com", "type .htm"},
        {"mailto:sales@example.com", "type .eml"},
        {"5", "resource 5"},
        {"no_such_document.pdf", "type .pdf"},
        {"no_such_program", "logo"},
    };
    for (const Case& c : cases) EXPECT_EQ(tdr::gui::detail::quick_image_icon_source(c.text), c.source) << c.text;
    // A program that is found gives its file, whose path depends on the Windows installation, so
    // only the beginning is compared.
    EXPECT_EQ(tdr::gui::detail::quick_image_icon_source("notepad").rfind("file ", 0), 0u);
}

TEST_F(ButtonBar, ScreenshotsOfTheThreeStates)
{
    create();
    EXPECT_TRUE(save_screenshot(bar.Window(), output_path("button_bar_standard.png")));
    mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_TRUE(save_screenshot(bar.Window(), output_path("button_bar_rollover.png")));
    mouse(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    EXPECT_TRUE(save_screenshot(bar.Window(), output_path("button_bar_pushed.png")));
    // Released outside the bar's 360 x 110 area, so the press ends without a click on the first
    // button.
    mouse(WM_LBUTTONUP, 200, 200);
}

} // namespace button_bar_test
