// Where the graph window opens, what its documents and web commands open, and how its access
// bar draws the note and the status.
#include "graph_window_fixture.h"

#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/catalog/ini_file.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/shell.h>

#include <prsht.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace graph_window_places_test {

using namespace graph_window_fixture;
using tdr::pump_catalog::catalog::CIniFile;
using tdr::pump_catalog::catalog::IndexedDocumentProvider;

namespace {

// Reads one value back through the profile API. A missing section or key gives the empty default,
// so it can't be told from a key stored empty, and a value longer than 255 characters would be
// cut.
std::string ini_value(const std::string& ini, const char* section, const char* key)
{
    char value[256] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

// Screen coordinates, with right and bottom as edges and not sizes, so a window placed with "40 30
// 760 640" reads back as 40, 30, 800, 670.
RECT window_rect(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// A global because the opener is installed as a plain function pointer, which can't carry a test's
// local state. Its entries outlast a test until the next opener_scope clears them.
std::vector<std::string> opened;
void record_opened(const std::string& target) { opened.push_back(target); }

struct opener_scope {
    // Starts every scope with an empty list, so that the targets of an earlier test or loop pass
    // can't count for this one. Tests declare the scope before their graph_run, so the recorder
    // stays installed until the run object is destroyed.
    opener_scope()
    {
        opened.clear();
        CGraphOwner::SetDocumentOpener(&record_opened);
    }
    ~opener_scope() { CGraphOwner::SetDocumentOpener(nullptr); }
};

// Lists a menu's items in order of position as pairs of id and text. A separator becomes {0, "-"}
// whatever it holds, which lets a test compare the whole menu with a literal list. An invalid menu
// handle has a count of -1, so the loop doesn't run and the list is empty.
std::vector<std::pair<UINT, std::string>> menu_items(HMENU menu)
{
    std::vector<std::pair<UINT, std::string>> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        items.emplace_back((state & MF_SEPARATOR) ? 0u : GetMenuItemID(menu, i), (state & MF_SEPARATOR) ? "-" : text);
    }
    return items;
}

// The pixels of one owner-drawn control of the access bar, drawn by the bar into a bitmap.
struct drawn_item {
    // Sends the bar the WM_DRAWITEM it would get from Windows, with a memory DC in place of the
    // control's own. SendMessage returns only after the bar has drawn, so the pixels are ready
    // when the constructor ends, and they stay as they are when the control's text changes later.
    drawn_item(HWND bar, int id)
    {
        HWND control = GetDlgItem(bar, id);
        GetClientRect(control, &rect);
        // The bitmap has to be made from the screen's DC: a new memory DC holds a monochrome
        // bitmap, and one made compatible with it would have no colours to compare.
        const HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, rect.right, rect.bottom);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(id);
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = control;
        item.hDC = dc;
        item.rcItem = rect;
        SendMessageA(bar, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    }
    ~drawn_item()
    {
        // The bitmap must leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Pixels of exactly that colour, as a mask.
    std::vector<bool> mask(COLORREF colour) const
    {
        // Filled row by row from the top, so the pixel x, y is at y * width + x: in a control 100
        // wide, pixel 5, 2 is entry 205. Two masks of the same control can therefore be compared
        // with ==. Blended edge pixels match no pure colour and stay false.
        std::vector<bool> m;
        for (int y = 0; y < rect.bottom; ++y)
            for (int x = 0; x < rect.right; ++x) m.push_back(GetPixel(dc, x, y) == colour);
        return m;
    }
    RECT rect{};
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

std::size_t count(const std::vector<bool>& m) { return static_cast<std::size_t>(std::count(m.begin(), m.end(), true)); }

} // namespace

// The placement is written on every move and size of the single-pump graph and restored at the
// next opening; a stored rectangle that reaches off the desktop centres the window over its
// owner, and missing numbers read as 0.
TEST(GraphWindowPlacement, StoredRestoredOrCentred)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    graph_run g;
    // Taken from the owner before the run; the second half of the test uses the same section to
    // plant placements in other ini files.
    const std::string section = g.owner.GetGraphSpec().GetSectionName();
    std::string written;
    g.then([&] {
        // MoveWindow takes left, top, width and height, the same order as the stored text. Its
        // move and size messages are handled before it returns, so the ini file can be read in the
        // same step.
        MoveWindow(g.window(), 40, 30, 760, 640, TRUE);
        written = ini_value(g.ini, section.c_str(), "GWINDOW");
        // The speed graph's placement is not kept.
        g.select_tab(2);
        MoveWindow(g.window(), 60, 50, 800, 700, TRUE);
        g.command(IDCANCEL);
    });
    // Returns only when the window has closed, so the locals that the steps capture by reference
    // outlive them, and the expectations below see the final state of the ini file.
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    EXPECT_EQ(written, "40 30 760 640");
    // Still the first rectangle, although the window was last moved to 60, 50 with the speed graph
    // showing.
    EXPECT_EQ(ini_value(g.ini, section.c_str(), "GWINDOW"), "40 30 760 640");

    struct Case {
        const char* stored;
        bool centred;
        RECT expected;
    };
    // The second and third cases count on a desktop that ends before those positions; the third is
    // off it only vertically, which is enough to centre the window. In the last one width and
    // height read as 0 and the minimum size takes over: 10 + 700 = 710 and 20 + 600 = 620.
    const Case cases[] = {
        {"40 30 760 640", false, {40, 30, 800, 670}},
        {"5000 5000 700 600", true, {}},
        {"10 2000 700 600", true, {}},
        {"10 20", false, {10, 20, 710, 620}},
    };
    for (const auto& c : cases) {
        // A new run for each case brings its own folder and ini file, so no case sees the
        // placement written by the one before. The value has to be in the file before Run, because
        // it is applied at the opening.
        graph_run again;
        WritePrivateProfileStringA(section.c_str(), "GWINDOW", c.stored, again.ini.c_str());
        RECT placed{};
        again.then([&] {
            placed = window_rect(again.window());
            again.command(IDCANCEL);
        });
        again.run(*s.pump, *s.options, s.catalog, s.criteria);
        if (c.centred) {
            // The owner is a borderless popup at 0, 0, so its client coordinates are also screen
            // coordinates. At 1000 by 800 the middle is 500, 400; the tolerance of 1 absorbs the
            // integer halving.
            RECT owner_area{};
            GetClientRect(again.parent.hwnd, &owner_area);
            EXPECT_NEAR((placed.left + placed.right) / 2, owner_area.right / 2, 1) << c.stored;
            EXPECT_NEAR((placed.top + placed.bottom) / 2, owner_area.bottom / 2, 1) << c.stored;
        } else {
            EXPECT_EQ(placed.left, c.expected.left) << c.stored;
            EXPECT_EQ(placed.top, c.expected.top) << c.stored;
            EXPECT_EQ(placed.right, c.expected.right) << c.stored;
            EXPECT_EQ(placed.bottom, c.expected.bottom) << c.stored;
        }
    }
}

TEST(GraphWindowPlacement, CannotBeMadeSmallerThan700By600)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    graph_run g;
    // Starts at zero, so the 700 and 600 expected below can only come from the handling of the
    // message.
    MINMAXINFO info{};
    g.then([&] {
        SendMessageA(g.window(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    EXPECT_EQ(info.ptMinTrackSize.x, 700);
    EXPECT_EQ(info.ptMinTrackSize.y, 600);
}

// Three documents of the catalog's index show as 80 to 82 after a separator in the Documents
// popup and in the tool bar's drop-down menu, and open through the shell as documents only.
TEST(GraphWindowDocuments, MenuItemsOpenTheCatalogsDocuments)
{
    auto s = sample();
    ASSERT_TRUE(s.pump);
    tdr::testing::scratch_folder folder;
    std::filesystem::create_directories(folder.path() / "docs");
    folder.write("docs\\manual.pdf", "%PDF-1.4\n");
    folder.write("docs\\curves.pdf", "%PDF-1.4\n");
    folder.write("docs\\setup.exe", "MZ");
    // Tab-separated, with one header line. The three entries in docs become menu items; the fourth
    // climbs two folders up with "..\.." and must not appear. The program is listed like the
    // others, because it is refused only at the moment of opening.
    folder.write("uf##index.txt", "type\tspeed\tsize\tdocument\tpath\tmenu\tlang_code\n"
                                  "*\t*\t*\tmanual.pdf\tdocs\tManual\n"
                                  "*\t*\t*\tcurves.pdf\tdocs\tCurves\n"
                                  "*\t*\t*\tsetup.exe\tdocs\tSetup\n"
                                  "*\t*\t*\tsecret.pdf\t..\\..\tOutside\n");
    IndexedDocumentProvider provider;
    // The catalog's path puts it in the scratch folder, which is where the index and the docs
    // folder lie.
    provider.set_catalog_file(folder.file("cat.PMP"), "");
    s.catalog->set_document_provider(provider);

    opener_scope opener;
    graph_run g;
    std::vector<std::pair<UINT, std::string>> popup, dropdown;
    std::vector<std::string> status;
    HMENU documents_menu = nullptr;
    LRESULT state80 = 0;
    g.then([&] {
        const HMENU menu = GetMenu(g.window());
        // Positions count from 0, so this is the third popup of the menu bar.
        popup = menu_items(GetSubMenu(menu, 2));
        // The handle is kept beyond the step, to check after the run that the menu was destroyed.
        documents_menu = g.owner.GetDocumentsMenu();
        dropdown = menu_items(documents_menu);
        state80 = g.state(80);
        for (const UINT item : {80u, 81u, 82u}) {
            // MF_STRING is 0, so the message reports a plain item with no other flags, as when the
            // user moves over it. The status is read at once, before the next item replaces it.
            SendMessageA(g.window(), WM_MENUSELECT, MAKEWPARAM(item, MF_STRING), reinterpret_cast<LPARAM>(menu));
            status.push_back(g.status());
        }
        // 83 is one past the last document; the list of opened targets has three entries, so this
        // command must open nothing.
        for (const int item : {80, 81, 82, 83}) g.command(item);
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);

    const std::vector<std::pair<UINT, std::string>> expected_popup = {
        {190, "Design Notes"}, {0, "-"}, {55, "Manufacturer's &Website"}, {57, "&Catalog Information"},
        {0, "-"}, {80, "Manual"}, {81, "Curves"}, {82, "Setup"}};
    EXPECT_EQ(popup, expected_popup) << "the document that leaves the catalog's folder is not listed";
    EXPECT_EQ(dropdown, (std::vector<std::pair<UINT, std::string>>{{80, "Manual"}, {81, "Curves"}, {82, "Setup"}}));
    EXPECT_EQ(state80, 4);
    EXPECT_EQ(status, (std::vector<std::string>{"Opens the first document", "Opens this document", "Opens this document"}));
    const std::string root = folder.str();
    EXPECT_EQ(opened, (std::vector<std::string>{root + "\\docs\\manual.pdf", root + "\\docs\\curves.pdf",
                                                root + "\\docs\\setup.exe"}));
    // What the shell is given for each: the documents, never the program.
    ASSERT_EQ(opened.size(), 3u);
    // The recorder stands in front of the shell and gets the program's path as well. The refusal
    // happens in shell_open_target, which returns a document's path unchanged and an empty text
    // for the program.
    EXPECT_EQ(tdr::utility::detail::shell_open_target(opened[0]), opened[0]);
    EXPECT_EQ(tdr::utility::detail::shell_open_target(opened[2]), "");
    EXPECT_FALSE(IsMenu(documents_menu)) << "the drop-down menu goes with the window";
}

// A document of the catalog that cannot be opened (here a program, which is never started) is
// told to the user with its path.
TEST(GraphWindowDocuments, ADocumentThatCannotBeOpenedIsTold)
{
    auto s = sample();
    ASSERT_TRUE(s.pump);
    tdr::testing::scratch_folder folder;
    std::filesystem::create_directories(folder.path() / "docs");
    folder.write("docs\\setup.exe", "MZ");
    folder.write("uf##index.txt", "type\tspeed\tsize\tdocument\tpath\tmenu\tlang_code\n"
                                  "*\t*\t*\tsetup.exe\tdocs\tSetup\n");
    IndexedDocumentProvider provider;
    provider.set_catalog_file(folder.file("cat.PMP"), "");
    s.catalog->set_document_provider(provider);

    // No opener_scope in this test: the command has to take the window's real way of opening,
    // whose refusal brings up the message.
    graph_run g;
    std::vector<std::string> told;
    // Posted, so that this step returns at once and the window's loop handles the command. The
    // message box then runs its own loop, in which the next step finds it.
    g.then([&] { PostMessageA(g.window(), WM_COMMAND, 80, 0); });
    when_dialog(nullptr, [&](HWND box) {
        std::string text;
        // Joins the texts of all children, so that the test needn't know which one holds the
        // message. Button captions are in it too, which is why the path is searched for and not
        // compared with the whole text.
        for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            char part[1024] = "";
            GetWindowTextA(c, part, sizeof part);
            text += part;
        }
        told.push_back(text);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    g.then([&] { g.command(IDCANCEL); });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(folder.str() + "\\docs\\setup.exe"), std::string::npos) << told[0];
}

// The documents button of the single-pump panel shows only when the catalog's index gives the
// pump documents it may open; pressed, it opens the pump information sheet on its notes page.
TEST(GraphWindowDocuments, PanelButtonShowsWhenThePumpHasDocuments)
{
    struct Case {
        const char* name;
        const char* index;  // the index lines below its header; none for no index at all
        bool shown;
    };
    // Without an index and with only a refused entry the button must stay hidden alike: what
    // counts is a document that may be opened, not that an index exists.
    const Case cases[] = {
        {"no index", nullptr, false},
        {"only an entry that leaves the catalog's folder", "*\t*\t*\tsecret.pdf\t..\\..\tOutside\n", false},
        {"a manual beside the catalog", "*\t*\t*\tmanual.pdf\tdocs\tManual\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sample();
        ASSERT_TRUE(s.pump);
        tdr::testing::scratch_folder folder;
        std::filesystem::create_directories(folder.path() / "docs");
        folder.write("docs\\manual.pdf", "%PDF-1.4\n");
        if (c.index != nullptr)
            folder.write("uf##index.txt", std::string("type\tspeed\tsize\tdocument\tpath\tmenu\tlang_code\n") + c.index);
        IndexedDocumentProvider provider;
        provider.set_catalog_file(folder.file("cat.PMP"), "");
        s.catalog->set_document_provider(provider);

        opener_scope opener;
        graph_run g;
        bool visible = false;
        HWND button = nullptr;
        int page = -1;
        g.then([&] {
            // The panel is found by the analyzer's type, so the order of the analyzers doesn't
            // matter.
            for (const auto& a : g.owner.GetAnalyzers())
                if (dynamic_cast<const SinglePumpAnalyst*>(a.get()) != nullptr)
                    button = GetDlgItem(a->get_panel(), IDC_VIEW_DOCUMENTS);
            // Looks at the button's own style bit. IsWindowVisible would also demand that every
            // parent is visible and so could answer for the panel instead of the button.
            visible = button != nullptr && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0;
            if (!visible) return;
            g.screenshot("graph_window_documents_button");
            PostMessageA(button, BM_CLICK, 0, 0);
        });
        // The steps are queued before the window opens, so they follow the expected outcome and
        // not the one found. Should the button be missing where it is expected, the wait for the
        // sheet runs out and reports a failure.
        if (c.shown) {
            when_dialog(nullptr, [&](HWND sheet) {
                // The page index counts from 0, and the -1 set above remains if no sheet was
                // reached. The cancel is posted, so the sheet closes only after this step has
                // returned.
                page = PropSheet_HwndToIndex(sheet, PropSheet_GetCurrentPageHwnd(sheet));
                PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
            });
            // Opens the manual by its menu command after the sheet was cancelled. The single entry
            // expected below also shows that pressing the button opened no document by itself.
            g.then([&] { g.command(80); });
        }
        g.then([&] { g.command(IDCANCEL); });
        g.run(*s.pump, *s.options, s.catalog, s.criteria);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(visible, c.shown);
        if (!c.shown) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        EXPECT_EQ(page, 2) << "the notes and warnings page";
        EXPECT_EQ(opened, (std::vector<std::string>{folder.str() + "\\docs\\manual.pdf"}));
    }
}

// Command 55 opens the catalog's pump-details page with the pump's texts percent-encoded, and
// only an http or https address.
TEST(GraphWindowDocuments, ManufacturersPageCarriesTheEncodedPumpTexts)
{
    auto s = sample();
    ASSERT_TRUE(s.pump);
    // A copy, so that the texts changed below don't alter the sample's own pump.
    auto pump = s.pump->clone();
    // Nineteen blanks: the encoded type is three times as long as a blank-free one would be.
    pump->props.mfg_type = "A B C D E F G H I J K L M N O P Q R S T";
    pump->props.size = "4x3-13 #&A";
    pump->props.vendor_id = "V 1";
    // Left empty on purpose: its parameter must still be sent, as "PII=" with nothing after it.
    pump->props.impeller_id = "";
    struct Case {
        const char* web;
        LRESULT state;
        std::vector<std::string> opened;
    };
    // The speed may be absent, in which case the query is expected to carry 9999.
    const auto rpm = tdr::pump_catalog::optional_speed_to_rpm(s.pump->get_curves().synch_speed());
    // Blanks, "-", "#" and "&" are all encoded, so "4x3-13 #&A" becomes "4x3%2d13%20%23%26A". A
    // raw "&" would start a new parameter and a raw "#" would cut off the rest of the query. The
    // hex digits are compared as text, so the lower-case "%2d" matters.
    const std::string query =
        "?PTY=A%20B%20C%20D%20E%20F%20G%20H%20I%20J%20K%20L%20M%20N%20O%20P%20Q%20R%20S%20T&PSS=" +
        std::to_string(rpm ? *rpm : 9999u) + "&PSZ=4x3%2d13%20%23%26A&PID=V%201&PII=";
    // The file address has the same command state as the web addresses and yet opens nothing: the
    // state follows from an address being there, while its scheme is judged when the command runs.
    // Only the empty address changes the state.
    const Case cases[] = {
        {"https://pumps.example/details", 4, {"https://pumps.example/details" + query}},
        {"http://pumps.example/d", 4, {"http://pumps.example/d" + query}},
        {"file://C:/windows/notepad.exe", 4, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        // Built from sections in memory, so this test needs no catalog folder or index on disk.
        IndexedDocumentProvider provider(std::make_shared<CIniFile>(
            CIniFile::section_map{{"ONLINE", CIniFile::key_values{{"Web", c.web}}}}));
        s.catalog->set_document_provider(provider);
        opener_scope opener;
        graph_run g;
        LRESULT state = -1;
        g.then([&] {
            state = g.state(55);
            g.command(55);
            g.command(IDCANCEL);
        });
        g.run(*pump, *s.options, s.catalog, s.criteria);
        EXPECT_EQ(state, c.state) << c.web;
        EXPECT_EQ(opened, c.opened) << c.web;
    }
}

// The status field draws a text that begins with "^" in red without the "^"; the note shows "&"
// as written.
TEST(GraphWindowAccessBar, StatusInRedAndNoteWithAmpersands)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    auto pump = s.pump->clone();
    graph_run g;
    std::size_t black_plain = 0, red_plain = 0, black_warning = 0, red_warning = 0;
    bool same_shape = false, note_as_written = false;
    g.then([&] {
        const HWND bar = g.owner.GetAccessBar();
        g.owner.SetStatusText("Speed 1750");
        {
            // Has to be drawn before the next status text is set; its bitmap then keeps the plain
            // text for the comparison.
            drawn_item plain(bar, IDC_ACCESS_STATUS);
            g.owner.SetStatusText("^Speed 1750");
            drawn_item warning(bar, IDC_ACCESS_STATUS);
            const auto black = plain.mask(RGB(0, 0, 0));
            const auto red = warning.mask(RGB(255, 0, 0));
            black_plain = count(black);
            red_plain = count(plain.mask(RGB(255, 0, 0)));
            black_warning = count(warning.mask(RGB(0, 0, 0)));
            red_warning = count(red);
            // Both drawings come from the same control and so have the same size. Equal masks mean
            // that each solid pixel of the plain text is red in the warning at the same place,
            // which would fail if the "^" were drawn or left a gap.
            same_shape = black == red;
        }
        // The note drawn by the bar against the same text drawn without prefix handling.
        SetDlgItemTextA(bar, IDC_ACCESS_NOTE, "Seals & bearings: A&B");
        drawn_item note(bar, IDC_ACCESS_NOTE);
        RECT r = note.rect;
        // The reference picture must match the bar's drawing in all that affects a pixel: size,
        // background, font, text colour and layout flags. A new memory DC has the system font and
        // an opaque background, so each of these is set here.
        const HDC dc = CreateCompatibleDC(note.dc);
        const HBITMAP bitmap = CreateCompatibleBitmap(note.dc, r.right, r.bottom);
        const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        const HGDIOBJ old_font =
            SelectObject(dc, reinterpret_cast<HFONT>(SendDlgItemMessageA(bar, IDC_ACCESS_NOTE, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // DT_NOPREFIX is the point of the comparison: without it "A&B" would come out as "AB" with
        // the B underlined, and the lone "&" would be lost.
        DrawTextA(dc, "Seals & bearings: A&B", -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX);
        note_as_written = true;
        // The inner break leaves only the current row; the flag in the outer condition ends the
        // search at the first difference.
        for (int y = 0; y < r.bottom && note_as_written; ++y)
            for (int x = 0; x < r.right; ++x)
                if (GetPixel(dc, x, y) != GetPixel(note.dc, x, y)) {
                    note_as_written = false;
                    break;
                }
        // The old objects go back first, so that the bitmap can be deleted. The font is not
        // deleted, since it was only borrowed from the note control.
        SelectObject(dc, old_font);
        SelectObject(dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        g.command(IDCANCEL);
    });
    g.run(*pump, *s.options, s.catalog, s.criteria);
    // Makes sure that text was drawn at all; two blank pictures would also have equal masks.
    EXPECT_GT(black_plain, 0u);
    EXPECT_EQ(red_plain, 0u);
    EXPECT_EQ(black_warning, 0u);
    EXPECT_TRUE(same_shape) << "the red text is the plain text without the \"^\"";
    EXPECT_EQ(red_warning, black_plain);
    EXPECT_TRUE(note_as_written);
}

} // namespace graph_window_places_test
