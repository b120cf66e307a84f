#pragma once
#include <gridsmith/pipe_list.h>
#include <gridsmith/pipe_table.h>

#include "table_editor.h"

#include <string>
#include <vector>

namespace gridsmith {

// The pipe table editor. The size lines live in its model; the list shows them.
class pipe_editor : public table_editor {
public:
    pipe_editor();

protected:
    void OnLoad() override;
    void OnCommand(int id, int code, HWND control) override;
    int HelpContext() const override { return 2; }

private:
    void write_table() override { save_table(); }
    void empty_table() override { empty_editor(); }
    // false when the save-changes question ended the whole operation: its save was written, or
    // it was refused or failed.
    bool OpenPipeTable();
    void UpdatePipeHeaderState();
    void new_table();
    void empty_editor();
    void save_table() override;
    void print_table() override;
    bool ReadPipeFile(const std::string& path);

    void save_record();
    void clear_record();
    void click_step();
    void load_record();
    void remove_record();
    void order_by(pipe_layout layout);
    void set_headings(pipe_layout layout);
    void apply_sorted(const sorted_pipe_list& sorted, pipe_layout layout);
    void rebuild_schedules();
    void refill_list();
    void select_line(int index);
    void set_unit_labels(bool us);
    bool record_fields_empty() const;
    void filter_number(int id);

    std::vector<std::string> lines_;
    pipe_layout order_ = pipe_layout::schedule;
    bool guard_ = false;
};

}  // namespace gridsmith
