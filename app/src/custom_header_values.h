#pragma once
// The custom header values of a catalog that prints through its own report program: the
// Report Header Settings dialog, one label and edit per name and value pair, and what the user
// typed remembered for the next printout of the same catalog.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
class CPumpCatalog;
}
} // namespace tdr

using header_pairs = std::vector<std::pair<std::string, std::string>>;
using wide_header_pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// The pairs the report program gets; exactly one ("CANCEL", "") pair when the user cancelled,
// none (and no dialog) when the catalog has no custom header lines.
header_pairs GetCustomHeaderValues(const tdr::pump_catalog::CPumpCatalog& catalog, const std::string& selection,
                                   HWND owner);

// Forgets the remembered pairs, as a new process starts.
void ForgetCustomHeaderValues();

// Is this the mark of a cancelled dialog?
bool is_cancel_mark(const header_pairs& pairs);

class name_value_edit_dlg {
public:
    explicit name_value_edit_dlg(const header_pairs& pairs);
    virtual ~name_value_edit_dlg();
    name_value_edit_dlg(const name_value_edit_dlg&) = delete;
    name_value_edit_dlg& operator=(const name_value_edit_dlg&) = delete;

    // Runs the dialog modally; Cancel replaces the pairs by the cancel mark. Without a template
    // the pairs stay as they are.
    wide_header_pairs run(HWND owner);
    header_pairs get_values() const;

    // The in-memory template of the dialog for these pairs (at most 40 rows); null when the
    // block cannot be had. The caller frees it.
    static HGLOBAL build_template(const wide_header_pairs& pairs);

    static INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

private:
    INT_PTR on_message(HWND dialog, UINT message, WPARAM wparam);

    wide_header_pairs pairs;
    HWND dialog_window = nullptr;
    HGLOBAL dialog_template = nullptr;
};

// The dialog's control ids and its row limit.
constexpr int header_value_edit_first = 1000;
constexpr std::size_t header_value_rows = 40;
constexpr std::size_t header_text_limit = 128;
