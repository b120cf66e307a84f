// The pipe-table tree on the wizard's pipe step template, filled from a folder of small table
// files made for each case.
#include "pipe_table_page.h"
#include "program.h"
#include "total_head_ids.h"

#include <tdr/utility/testing/scratch_folder.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace pipe_table_page_test {

namespace {

// Runs CPipeTablePage and ShowTableFileInfo against a real dialog built from the wizard's
// template, with table files written to a scratch folder. The fixture prepares both before each
// test; a test then fills the tree, makes a selection and reads the outcome back from the
// controls. The dialog procedure passes no notification on, so a test that changes the selection
// must call OnNotify itself before it looks at the sizes or the texts.
INT_PTR CALLBACK quiet_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void write(const tdr::testing::scratch_folder& folder, const std::string& name, const std::string& lines)
{
    // Binary mode keeps each "\r\n" as given. The stream is a temporary, so the file is flushed
    // and closed when the statement ends, before anything reads it.
    std::ofstream(folder.file(name), std::ios::binary) << lines;
}

// The 7 in the V row lies under the limit of 9.0 that the tests pass to FillTree; "Version Ten"
// has 10 in that place.
const char HEADER[] = "S\t\"Steel, test\"\r\nV\t1\tProgCtrl\t7\t1\r\n";

class PipeTablePage : public ::testing::Test {
protected:
    PipeTablePage()
    {
        // The tree's window class must be registered before the template is instantiated, or
        // creating the dialog fails.
        InitCommonControls();
        // The first two values of the R row are the inch and the metric roughness. A zero leaves
        // the table out for readers of that system.
        write(folder_, "Inch Only.PTBL", std::string(HEADER) + "R\t0.0018\t0\t140\r\nZ\t40\t1\t25\t1.049\t0.1\t26.6\t3.4\r\n");
        write(folder_, "Metric Only.PTBL", std::string(HEADER) + "R\t0\t0.046\t140\r\nZ\t40\t1\t25\t1.049\t0.1\t26.6\t3.4\r\n");
        // The order of the Z rows matters: 40, 40, 80, 40 makes three runs holding 2, 1 and 1
        // sizes.
        write(folder_, "Runs.PTBL",
              std::string(HEADER) + "R\t0.0018\t0.046\t140\r\n*\tcomment\r\nZ\t40\t1\t25\t1.049\t0.1\t26.6\t3.4\r\n"
                                    "Z\t40\t2\t50\t2.067\t0.1\t52.5\t3.9\r\nZ\t80\t1\t25\t0.957\t0.1\t24.3\t4.5\r\n"
                                    "Z\t40\t3\t80\t3.068\t0.2\t77.9\t5.5\r\n");
        write(folder_, "Version Ten.PTBL",
              "S\tNew\r\nV\t1\tProgCtrl\t10\t1\r\nR\t0.0018\t0.046\t140\r\nZ\t40\t1\t25\t1.049\t0.1\t26.6\t3.4\r\n");
        // The page template is a child dialog: it stands in a window of its own here.
        host_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr, nullptr, nullptr);
        page_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_WIZARD_PIPES), host_, quiet_proc, 0);
        // ASSERT macros cannot be used in a constructor, so a failure is only recorded here and
        // the test body still runs.
        EXPECT_NE(page_, nullptr);
    }
    // Destroying the host destroys the page and its controls too. This happens before folder_ is
    // destroyed, as members go after the destructor's body.
    ~PipeTablePage() override { DestroyWindow(host_); }

    HWND tree() const { return GetDlgItem(page_, IDC_PIPE_TREE); }
    HTREEITEM item(HTREEITEM from, UINT relation) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
    }
    // Text beyond 63 characters is cut off, so table names in these tests must stay shorter.
    std::string text(HTREEITEM at) const
    {
        char buffer[64] = "";
        TVITEMA data = {};
        data.mask = TVIF_TEXT;
        data.hItem = at;
        data.pszText = buffer;
        data.cchTextMax = sizeof buffer;
        SendMessageA(tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        return buffer;
    }
    // A null parent stands for the top level: the walk starts at the first root item and goes on
    // through its siblings.
    std::vector<std::string> children(HTREEITEM parent) const
    {
        std::vector<std::string> texts;
        for (HTREEITEM at = item(parent, parent == nullptr ? TVGN_ROOT : TVGN_CHILD); at != nullptr; at = item(at, TVGN_NEXT))
            texts.push_back(text(at));
        return texts;
    }
    // The comparison is exact, case included; null means that no such table is listed.
    HTREEITEM root(const std::string& name) const
    {
        for (HTREEITEM at = item(nullptr, TVGN_ROOT); at != nullptr; at = item(at, TVGN_NEXT))
            if (text(at) == name) return at;
        return nullptr;
    }
    int size_count() const { return static_cast<int>(SendDlgItemMessageA(page_, IDC_SUCTION_SIZE, CB_GETCOUNT, 0, 0)); }

    tdr::testing::scratch_folder folder_;
    HWND host_ = nullptr;
    HWND page_ = nullptr;
};

TEST_F(PipeTablePage, ListsTheTablesOfItsUnitSystemAndFormat)
{
    struct Case {
        bool metric;
        std::vector<std::string> tables;
    };
    // "Version Ten" is newer than the highest format accepted; a table without the reader's
    // roughness has no sizes for it.
    const Case cases[] = {{false, {"Inch Only", "Runs"}}, {true, {"Metric Only", "Runs"}}};
    for (const Case& c : cases) {
        // Both cases share one tree, so the rows of the case before must go first.
        TreeView_DeleteAllItems(tree());
        CPipeTablePage pipes(c.metric);
        // The result is 1 although two tables are listed, so it is not a count of tables.
        EXPECT_EQ(pipes.FillTree(page_, folder_.path().string(), 9.0, 1.0), 1);
        EXPECT_EQ(children(nullptr), c.tables) << (c.metric ? "metric" : "inch");
    }
    TreeView_DeleteAllItems(tree());
    CPipeTablePage pipes(false);
    pipes.FillTree(page_, folder_.path().string(), 10.0, 1.0);
    EXPECT_NE(root("Version Ten"), nullptr) << "accepted up to format 10";
}

TEST_F(PipeTablePage, SchedulesSelectionAndSizes)
{
    CPipeTablePage pipes(false);
    pipes.FillTree(page_, folder_.path().string(), 9.0, 1.0);
    const HTREEITEM runs = root("Runs");
    ASSERT_NE(runs, nullptr);
    // Rows are grouped only while the schedule repeats without a break, and the children keep the
    // file's order.
    EXPECT_EQ(children(runs), (std::vector<std::string>{"40", "80", "40"})) << "two runs of one schedule, two children";

    pipes.SelectPipe("RUNS", "80", 0);
    pipes.OnNotify(IDC_PIPE_TREE, static_cast<int>(TVN_SELCHANGEDA));
    EXPECT_EQ(size_count(), 1);
    char material[64] = "";
    GetDlgItemTextA(page_, IDC_PIPE_MATERIAL, material, sizeof material);
    EXPECT_STREQ(material, "Runs") << "found without regard to case, shown as listed";

    pipes.SelectPipe("Runs", "40", 2);
    pipes.OnNotify(IDC_PIPE_TREE, static_cast<int>(TVN_SELCHANGEDA));
    // Sizes 25 and 50 belong to the first run; merging both runs of schedule 40 would give 3.
    EXPECT_EQ(size_count(), 2) << "the sizes of the first run";

    // Choosing the table itself empties the sizes and the schedule.
    TreeView_SelectItem(tree(), runs);
    pipes.OnNotify(IDC_PIPE_TREE, static_cast<int>(TVN_SELCHANGEDA));
    EXPECT_EQ(size_count(), 0);
    // Starts as "x" so that the empty string checked below cannot be the initial value.
    char schedule[64] = "x";
    GetDlgItemTextA(page_, IDC_PIPE_SCHEDULE, schedule, sizeof schedule);
    EXPECT_STREQ(schedule, "");
}

TEST_F(PipeTablePage, TheInformationLineOfATableFile)
{
    // For a child window the menu argument is the control's id, by which ShowTableFileInfo is told
    // to find it.
    HWND line = CreateWindowA("STATIC", "old", WS_CHILD, 0, 0, 10, 10, page_, reinterpret_cast<HMENU>(IDC_PIPE_INFO),
                              nullptr, nullptr);
    ShowTableFileInfo(folder_.file("Runs.PTBL"), page_, IDC_PIPE_INFO);
    char shown[128] = "";
    GetWindowTextA(line, shown, sizeof shown);
    EXPECT_STREQ(shown, "Steel, test - vers 1") << "quotes taken off";
    // A file that cannot be found must clear the line, or the text of the table shown before would
    // remain.
    ShowTableFileInfo(folder_.file("Missing.PTBL"), page_, IDC_PIPE_INFO);
    GetWindowTextA(line, shown, sizeof shown);
    EXPECT_STREQ(shown, "");
}

} // namespace

} // namespace pipe_table_page_test
