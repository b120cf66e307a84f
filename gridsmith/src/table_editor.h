#pragma once
#include <gridsmith/form.h>
#include <gridsmith/table_dialog.h>

#include <string>

namespace gridsmith {

// The kind of table an editor works on: its file dialog's texts and its name rule.
struct table_kind {
    const char* open_title;  // the dialog of Open Table
    const char* new_title;   // the dialog of New Table
    const char* filter;
    const char* extension;   // ".PTBL", appended to a chosen name that lacks it
    std::size_t longest_name;
    const char* too_long;    // said of a longer name, and the dialog shows again
};

// The four buttons every table editor has.
struct table_buttons {
    int save_table, print, close, help;
};

// What the pipe, valve/fitting and fluid editors share: whether a table is open, the dialog that
// opens or names one, the save-changes question, and what Close and the close box do.
class table_editor : public form {
protected:
    table_editor(std::string caption, int width_twips, int height_twips, const table_kind& kind,
                 const table_buttons& buttons);

    struct layout_fonts {
        HFONT bold, frame, plain, fixed;
    };
    static layout_fonts fonts();
    // Save Table, Print, Close and Help, each `step` from the one before.
    void add_table_buttons(twips_rect first, int step_x, int step_y, HFONT font);

    bool table_open() const { return table_open_; }
    // The Close button reads "Cancel" while a table is open: it closes the table, not the window.
    void show_table_open(bool open);

    // The dialog of Open Table, or of New Table when NewTableMode is set; false when cancelled.
    bool choose_table(chosen_table& chosen);
    // "Save changes to ...?", Yes running write_table.
    save_question ask_to_save();
    // Before another table takes the open one's place: the question when it has changes. False
    // when a refused or failed save ends the action; the changes are dropped otherwise.
    bool leave_open_table();

    // Close: without an open table the window closes; with one, only the table.
    void close_clicked();
    // The close box is the Close button: an open table is closed first, with its question.
    void OnCloseBox() override;

    // Writes the table as Save Table does, setting SaveStatus.
    virtual void write_table() = 0;
    // Closes an open table after its question; false when the question kept it open.
    virtual bool close_table() = 0;

private:
    void close_window();

    const table_kind& kind_;
    table_buttons buttons_;
    bool table_open_ = false;
};

}  // namespace gridsmith
