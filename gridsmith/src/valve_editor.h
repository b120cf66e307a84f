#pragma once
#include <gridsmith/valve_table.h>

#include "table_editor.h"

namespace gridsmith {

// The valve/fitting table editor. The table lives in its model; the record list shows it.
class valve_editor : public table_editor {
public:
    valve_editor();

protected:
    void OnLoad() override;
    void OnCommand(int id, int code, HWND control) override;
    int HelpContext() const override { return 3; }

private:
    void OpenValveTable();
    bool UpdateValveHeaderState();
    void empty_window();
    void WriteValveTable();
    void write_table() override { WriteValveTable(); }
    void save_table() override;
    void print_table() override;
    void empty_table() override { empty_window(); }

    void clear_record();
    void load_record();
    void save_record();
    void remove_record();
    void list_clicked();
    void apply_formula(const valve_formula* formula);
    const valve_formula* chosen_formula() const;
    void fill_choices();
    void refill_list();
    void select_row(int index);
    void show_data_fields(const valve_formula* formula);
    void set_limited(int id, const std::string& text, std::size_t limit);
    // A choice list left with no item chosen and no text.
    void empty_choice(int id);
    bool record_fields_empty() const;
    bool check_record();
    void align_columns(HWND list, HFONT font);

    valve_table model_;
    valve_row_layout layout_ = valve_row_layout::loaded;
    bool filtering_ = false;
};

}  // namespace gridsmith
