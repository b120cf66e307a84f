// The Range Charts dialog over a catalog of three pump types, driven as a user drives it.
#include "catalog_browsing.h"
#include "catalog_files.h"
#include "catalog_ids.h"
#include "main_window_fixture.h"
#include "motor_size_dialog.h"
#include "program.h"
#include "program_fixture.h"

#include <tdr/pumpcatalog/catalog/document_provider.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace range_charts_test {

namespace pc = tdr::pump_catalog;

namespace {

// Documents of pump types by name, as a catalog's index would give them.
class type_documents : public pc::catalog::DocumentProvider {
public:
    // Links by pump type name alone. The pair for "Inline", for instance, gives a link to the path
    // stored under "Inline", with the type itself as its second part.
    explicit type_documents(std::map<std::string, std::string> paths) : paths_(std::move(paths)) {}
    // Equal means the very same object, so a clone with the same paths does not compare equal to
    // its source.
    bool equals(const DocumentProvider& other) const override { return &other == this; }
    pc::catalog::DocumentLink type_document(const std::string&, const std::string&, const std::string& type) const override
    {
        // The first two arguments are ignored. A type missing from the map, such as "Split Case"
        // below, gives a default link instead of an error.
        const auto found = paths_.find(type);
        return found == paths_.end() ? pc::catalog::DocumentLink() : pc::catalog::DocumentLink{found->second, type};
    }
    std::unique_ptr<DocumentProvider> clone() const override { return std::make_unique<type_documents>(paths_); }
    std::shared_ptr<pc::catalog::document_factory> make_document_factory(const std::string&) const override
    {
        return nullptr;
    }

private:
    std::map<std::string, std::string> paths_;
};

struct seen_state {
    // CB_GETCURSEL also gives -1 when nothing is chosen, so `chosen` at -1 means no choice.
    int types = 0, charts = 0, chosen = -1, top = -1;
    std::string note;
    bool document = false;
};

// Takes everything the tests compare in one go, while the dialog still stands; the expectations
// run on the copies after it has closed.
seen_state look_at(HWND dialog)
{
    seen_state seen;
    // Runs a pending paint of the chart list now, so that nothing the dialog does while drawing is
    // still to come when its controls are read.
    UpdateWindow(GetDlgItem(dialog, IDC_RANGE_LIST));
    seen.types = static_cast<int>(SendDlgItemMessageA(dialog, IDC_RANGE_TYPE, CB_GETCOUNT, 0, 0));
    seen.charts = static_cast<int>(SendDlgItemMessageA(dialog, IDC_RANGE_LIST, LB_GETCOUNT, 0, 0));
    seen.chosen = static_cast<int>(SendDlgItemMessageA(dialog, IDC_RANGE_TYPE, CB_GETCURSEL, 0, 0));
    seen.top = static_cast<int>(SendDlgItemMessageA(dialog, IDC_RANGE_LIST, LB_GETTOPINDEX, 0, 0));
    seen.note = modal::text_of(GetDlgItem(dialog, IDC_RANGE_NOTE));
    seen.document = IsWindowVisible(GetDlgItem(dialog, IDC_RANGE_DOCUMENT)) != FALSE;
    return seen;
}

class RangeCharts : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        // The base goes first: the catalog set at the end of this method has to replace whatever
        // it left in the program.
        in_process_main_window::SetUp();
        namespace fs = std::filesystem;
        // Makes both levels, Catalogs and docs, before the file is written into them.
        fs::create_directories(folder_.file("Catalogs\\docs"));
        folder_.write("Catalogs\\docs\\end_suction.pdf", "%PDF-1.4\n");
        folder_.write("outside.pdf", "%PDF-1.4\n");
        auto catalog = catalog_files::demo();
        // Keeps the catalog's own order, which decides the positions the test expects: End Suction
        // 0, Inline 1, Split Case 2.
        std::vector<std::shared_ptr<pc::CPump>> kept;
        for (const auto& pump : catalog->pumps)
            if (pump->props.mfg_type == "End Suction" || pump->props.mfg_type == "Inline" ||
                pump->props.mfg_type == "Split Case")
                kept.push_back(pump);
        catalog->pumps = kept;
        // Documents are judged against this path's folder. The Inline document's path starts with
        // that same folder as text and leaves it only through its "..", so comparing the
        // beginnings of the paths would not tell it apart.
        catalog->catalog_path = folder_.file("Catalogs\\THREE.PMP");
        catalog->pump_type_notes_resource_map.set("End Suction", "Back pull-out design");
        catalog->pump_type_notes_resource_map.set("Inline", "Close-coupled & inline");
        // A document beside the catalog, and one outside its folder that is never offered.
        catalog->set_document_provider(type_documents({{"End Suction", folder_.file("Catalogs\\docs\\end_suction.pdf")},
                                                       {"Inline", folder_.file("Catalogs\\..\\outside.pdf")}}));
        program().catalog = std::move(catalog);
    }
};

} // namespace

TEST_F(RangeCharts, ChoosingATypeScrollsToItsChartAndScrollingChoosesTheType)
{
    seen_state opened, chosen, scrolled;
    // The script runs while ShowDialog below keeps the dialog open, and fills the three states
    // through its reference captures.
    modal::driver driver({[&](HWND dialog) {
        opened = look_at(dialog);
        // The user picks the second type in the drop-down list.
        const HWND types = GetDlgItem(dialog, IDC_RANGE_TYPE);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a real choice would cause
        // is sent by hand afterwards.
        SendMessageA(types, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RANGE_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        chosen = look_at(dialog);
        app_test::save_screenshot(dialog, "range_charts.png");
        // Then scrolls the charts down by one.
        const HWND list = GetDlgItem(dialog, IDC_RANGE_LIST);
        // Moves the top chart from 1 to 2, the reverse direction: here the list leads and the
        // drop-down has to follow.
        SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
        scrolled = look_at(dialog);
        // Posted, not sent, so that the script can return before the dialog ends; IDOK then comes
        // back as ShowDialog's result.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }});
    EXPECT_EQ(ShowDialog(program().main_window, RangeChartsDlgProc, IDD_RANGE_CHARTS, 0), IDOK);

    EXPECT_EQ(opened.types, 3);
    EXPECT_EQ(opened.charts, 3);
    EXPECT_EQ(opened.top, 0);
    EXPECT_EQ(opened.chosen, 0);
    EXPECT_EQ(opened.note, "Back pull-out design");
    EXPECT_TRUE(opened.document);

    EXPECT_EQ(chosen.top, 1);
    EXPECT_EQ(chosen.chosen, 1);
    // The single & of the note is doubled in the control's text, since a static control takes a
    // lone & as the mark of an underlined letter.
    EXPECT_EQ(chosen.note, "Close-coupled && inline");
    // The Inline file does exist on disk; it is its place outside the catalog's folder that keeps
    // the button hidden.
    EXPECT_FALSE(chosen.document);

    EXPECT_EQ(scrolled.top, 2);
    EXPECT_EQ(scrolled.chosen, 2);
    // Split Case was given neither a note nor a document, so what Inline showed must be cleared
    // and not left standing.
    EXPECT_EQ(scrolled.note, "");
    EXPECT_FALSE(scrolled.document);
}

} // namespace range_charts_test
