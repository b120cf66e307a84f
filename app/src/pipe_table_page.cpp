#include "pipe_table_page.h"

#include "dialog_texts.h"
#include "total_head_ids.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/file_names.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t max_table_name = 30;
constexpr std::size_t max_schedule = 30;

// Fields of a line, separated by tab or carriage return; empty fields count.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find_first_of("\t\r", start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

bool read_line(std::ifstream& in, std::string& line)
{
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool is_record_line(const std::string& line)
{
    if (line.empty()) return false;
    const int kind = std::toupper(static_cast<unsigned char>(line[0]));
    return kind == 'R' || kind == 'Z';
}

// The number a field begins with; false when it begins with none.
bool read_number(const std::string& field, double& value)
{
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    return end != field.c_str();
}

// The schedules of a usable table file in file order, runs of one schedule once; false when
// the file is left out of the tree.
bool read_table_file(const std::string& path, int system, double highest, double lowest,
                     std::vector<std::string>& schedules)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    for (;;) {
        if (!read_line(in, line)) return false;
        if (!line.empty() && line[0] == 'V') break;
    }
    const std::vector<std::string> version = fields_of(line);
    double number = 0;
    if (highest != 0 && version.size() > 3 && read_number(version[3], number) && number > highest) return false;
    if (lowest != 0 && version.size() > 4 && read_number(version[4], number) && number < lowest) return false;

    for (;;) {
        if (!read_line(in, line)) return false;
        if (is_record_line(line)) break;
    }
    const std::vector<std::string> roughness = fields_of(line);
    const std::size_t column = system == US_UNITS ? 1 : 2;
    double value = 0;
    if (roughness.size() <= column || std::sscanf(roughness[column].c_str(), "%lg", &value) != 1 || value == 0)
        return false;
    if (in.peek() == std::char_traits<char>::eof()) return false;

    while (read_line(in, line)) {
        if (!is_record_line(line)) continue;
        const std::vector<std::string> fields = fields_of(line);
        if (fields.size() < 2) break;
        const std::string& schedule = fields[1];
        if (schedule.size() > max_schedule) break;
        if (schedules.empty() || schedules.back() != schedule) schedules.push_back(schedule);
    }
    return true;
}

std::string tree_text(HWND tree, HTREEITEM item)
{
    char text[64] = "";
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = 32;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
}

HTREEITEM next_item(HWND tree, HTREEITEM item, UINT relation)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}


std::string strip_quotes(std::string field)
{
    if (!field.empty() && field.front() == '"') field.erase(0, 1);
    if (!field.empty() && field.back() == '"') field.pop_back();
    return field;
}

} // namespace

CPipeTablePage::CPipeTablePage(bool metric) : CPipeTable(metric ? METRIC_UNITS : US_UNITS) {}

void CPipeTablePage::show_text(int number, const std::string& argument)
{
    const HWND info = GetDlgItem(page_, IDC_PIPE_INFO);
    if (info == nullptr) return;
    SetWindowTextA(info, tdr::utility::substitute_argument(GetLanguage().GetStdString(number), argument).c_str());
}

int CPipeTablePage::FillTree(HWND page, const std::string& folder, double highest_level, double lowest_level)
{
    page_ = page;
    folder_ = folder;
    const HWND tree = GetDlgItem(page_, IDC_PIPE_TREE);
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder_ + "\\*.PTBL").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 1;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name = tdr::utility::without_extension(found.cFileName);
        if (name.size() > max_table_name) continue;
        std::vector<std::string> schedules;
        if (!read_table_file(folder_ + "\\" + found.cFileName, GetUnitSystem(), highest_level, lowest_level, schedules))
            continue;
        TVINSERTSTRUCTA insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_SORT;
        insert.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        insert.item.pszText = &name[0];
        insert.item.cChildren = 1;
        const auto table = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        for (std::string& schedule : schedules) {
            TVINSERTSTRUCTA child = {};
            child.hParent = table;
            child.hInsertAfter = TVI_LAST;
            child.item.mask = TVIF_TEXT;
            child.item.pszText = &schedule[0];
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&child));
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return 1;
}

void CPipeTablePage::fill_sizes(bool)
{
    const HWND sizes = GetDlgItem(page_, IDC_SUCTION_SIZE);
    if (sizes == nullptr) return;
    SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
    const CLanguage& language = GetLanguage();
    const auto add = [&](const std::string& text) {
        const std::string shown = language.LocalizeDecimal(text);
        SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    };
    if (ReadSchedules(scheduleName, add) == 0) {
        show_text(225, scheduleName);
        ClearDlgItemText(page_, IDC_PIPE_SCHEDULE);
    }
}

void CPipeTablePage::OnNotify(int item, int code)
{
    if (item == IDC_SUCTION_SIZE && code == 1) {
        size_selected();
        return;
    }
    if (item != IDC_PIPE_TREE || code != static_cast<int>(TVN_SELCHANGEDA)) return;

    ClearDlgItemText(page_, IDC_PIPE_INFO);
    const HWND sizes = GetDlgItem(page_, IDC_SUCTION_SIZE);
    if (sizes != nullptr) {
        SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
        SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ClearDlgItemText(page_, IDC_PIPE_DIAMETER);
    }
    const HWND tree = GetDlgItem(page_, IDC_PIPE_TREE);
    const HTREEITEM selected = next_item(tree, nullptr, TVGN_CARET);
    if (selected == nullptr) return;
    const HTREEITEM parent = next_item(tree, selected, TVGN_PARENT);
    const std::string table = tree_text(tree, parent != nullptr ? parent : selected);

    if (Load(folder_.c_str(), table) == 0) {
        show_text(226, table);
        return;
    }
    ShowTableFileInfo(GetPath(), page_, IDC_PIPE_INFO);
    SetDlgItemTextA(page_, IDC_PIPE_MATERIAL, table.c_str());
    ClearDlgItemText(page_, IDC_PIPE_SCHEDULE);
    SetDlgItemDouble(page_, IDC_PIPE_ROUGHNESS, GetRoughness().value());
    SetDlgItemDouble(page_, IDC_PIPE_C_FACTOR, GetCFactor());
    if (parent == nullptr) return;

    const std::string schedule = tree_text(tree, selected);
    SetDlgItemTextA(page_, IDC_PIPE_SCHEDULE, schedule.c_str());
    PostMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected));
    scheduleName = schedule;
    fill_sizes(true);
}

void CPipeTablePage::size_selected()
{
    const HWND sizes = GetDlgItem(page_, IDC_SUCTION_SIZE);
    const LRESULT index = SendMessageA(sizes, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    std::string text = combo_box_text(sizes, static_cast<int>(index));
    GetLanguage().DelocalizeDecimal(&text[0]);
    char shown[64];
    std::snprintf(shown, sizeof shown, "(%g)", InsideDiameterForSizeText(text));
    SetDlgItemTextA(page_, IDC_PIPE_DIAMETER, GetLanguage().LocalizeDecimal(std::string(shown)).c_str());
}

void CPipeTablePage::SelectPipe(const std::string& table, const std::string& schedule, double size)
{
    const HWND tree = GetDlgItem(page_, IDC_PIPE_TREE);
    if (table.empty()) {
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, 0);
        for (HTREEITEM item = next_item(tree, nullptr, TVGN_ROOT); item != nullptr; item = next_item(tree, item, TVGN_NEXT))
            SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
        return;
    }
    HTREEITEM found = nullptr;
    for (HTREEITEM item = next_item(tree, nullptr, TVGN_ROOT); item != nullptr && found == nullptr;
         item = next_item(tree, item, TVGN_NEXT)) {
        if (lstrcmpiA(tree_text(tree, item).c_str(), table.c_str()) != 0) continue;
        for (HTREEITEM child = next_item(tree, item, TVGN_CHILD); child != nullptr; child = next_item(tree, child, TVGN_NEXT))
            if (tree_text(tree, child) == schedule) {
                found = child;
                break;
            }
        break;
    }
    if (found == nullptr) {
        show_text(226, table);
        return;
    }
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found));
    if (size == 0) return;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%g", size);
    const HWND sizes = GetDlgItem(page_, IDC_SUCTION_SIZE);
    const LRESULT at = SendMessageA(sizes, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(GetLanguage().LocalizeDecimal(std::string(prefix)).c_str()));
    if (at == CB_ERR) return;
    SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    size_selected();
}

void CPipeTablePage::SetSizeSystem(bool metric)
{
    const HWND sizes = GetDlgItem(page_, IDC_SUCTION_SIZE);
    SendMessageA(sizes, CB_RESETCONTENT, 0, 0);
    const CLanguage& language = GetLanguage();
    SetUnitSystem(metric ? METRIC_UNITS : US_UNITS, [&](const std::string& text) {
        const std::string shown = language.LocalizeDecimal(text);
        SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    });
}

void ShowTableFileInfo(const std::string& path, HWND dialog, int item)
{
    const HWND control = GetDlgItem(dialog, item);
    if (control == nullptr) return;
    SetWindowTextA(control, "");
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !read_line(in, line)) return;
    if (line.size() > 100) line.resize(100);
    if (line.empty() || line[0] != 'S') return;
    std::vector<std::string> fields = fields_of(line);
    std::string text = fields.size() > 1 ? strip_quotes(fields[1]) : std::string();
    if (read_line(in, line) && !line.empty() && line[0] == 'V') {
        fields = fields_of(line);
        if (fields.size() > 1) text += " - vers " + strip_quotes(fields[1]);
    }
    SetWindowTextA(control, text.c_str());
}
