#pragma once
#include <gridsmith/form.h>
#include <gridsmith/table_dialog.h>

#include <string>

namespace gridsmith {

struct file_result;

// The kind of table an editor works on: its file dialog's texts and its name rule.
struct table_kind {
    const char* open_title;  // the dialog of Open Table
    const char* new_title;   // the dialog of New Table
    const char* filter;
    const char* extension;   // ".PTBL", appended to a chosen name that lacks it
    std::size_t longest_name;
    const char* too_long;    // said of a longer name, and the dialog shows again
    // Pipe tables: a save that the save-changes question started and that completed ends the
    // action too, and the table stays open; the other editors go on after it.
    bool completed_save_keeps_table;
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
    // Before another table takes the open one's place: the question when it has a path and
    // changes. stop: a refused or failed save ends the action, and the table stays open and
    // marked, since nothing was written; saved: the table kind keeps the saved table open and
    // the action ends; go_on: the changes are dropped.
    save_question leave_open_table();

    // Save Table, Print, Close and Help: true for one of them, acted on when clicked.
    bool table_button(int id, int code);
    // The close box is the Close button: an open table is closed first, with its question.
    void OnCloseBox() override;

    // A check of Save Table failed: its message, the focus to the field, SaveStatus refused.
    void refuse_save(const std::string& message, int focus);
    // Where Save Table writes: the name in the tables folder with the kind's extension.
    struct save_target {
        std::string path;
        bool existed;   // the file was there before
        bool declined;  // another existing file, and the user declined to overwrite it
    };
    // Asks before overwriting another existing file; unless declined the path becomes the open
    // table's.
    save_target claim_save_target(const std::string& name);
    // Says a failed write (SaveStatus failed) or marks the changes saved; true when written.
    bool finish_save(const file_result& written, const save_target& target);

    // Writes the table as Save Table does, setting SaveStatus.
    virtual void write_table() = 0;
    // The Save Table and Print buttons.
    virtual void save_table() = 0;
    virtual void print_table() = 0;
    // Empties the editor of a closed table.
    virtual void empty_table() = 0;

private:
    // Close: without an open table the window closes; with one, only the table.
    void close_clicked();
    // Closes an open table after its question; false when the question kept it open.
    bool close_table();
    void close_window();
    // The save-changes answer as the table kind reads it.
    save_question settle(save_question answer) const;

    const table_kind& kind_;
    table_buttons buttons_;
    bool table_open_ = false;
};

}  // namespace gridsmith
