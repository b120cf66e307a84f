#include "table_editor.h"

#include <gridsmith/program.h>

namespace gridsmith {

table_editor::table_editor(std::string caption, int width_twips, int height_twips, const table_kind& kind,
                           const table_buttons& buttons)
    : form(std::move(caption), width_twips, height_twips), kind_(kind), buttons_(buttons)
{
}

table_editor::layout_fonts table_editor::fonts()
{
    return {LayoutFont("MS Sans Serif", 8.25, true), LayoutFont("MS Sans Serif", 9.75, true),
            LayoutFont("MS Sans Serif", 8.25, false), LayoutFont("Courier New", 10.5, false, true)};
}

void table_editor::add_table_buttons(twips_rect first, int step_x, int step_y, HFONT font)
{
    const std::pair<int, const char*> buttons[] = {{buttons_.save_table, "Save Table"},
                                                   {buttons_.print, "Print"},
                                                   {buttons_.close, "Close"},
                                                   {buttons_.help, "Help"}};
    twips_rect place = first;
    for (const auto& b : buttons) {
        AddButton(b.first, b.second, place, font);
        place.left += step_x;
        place.top += step_y;
    }
    table_open_ = false;
}

void table_editor::show_table_open(bool open)
{
    table_open_ = open;
    SetText(buttons_.close, open ? "Cancel" : "Close");
}

bool table_editor::choose_table(chosen_table& chosen)
{
    const bool new_table = program().editor.NewTableMode;
    const table_dialog_request request{new_table ? kind_.new_title : kind_.open_title, kind_.filter, 1, new_table};
    return ChooseTable(hwnd(), request, kind_.extension, kind_.longest_name, chosen, kind_.too_long);
}

form::save_question table_editor::ask_to_save()
{
    return AskToSaveChanges([this] { write_table(); });
}

bool table_editor::leave_open_table()
{
    auto& s = program().editor;
    if (!s.CurrentTablePath.empty() && s.UnsavedChanges && ask_to_save() == save_question::stop) return false;
    s.UnsavedChanges = false;
    return true;
}

void table_editor::close_clicked()
{
    if (table_open())
        close_table();
    else
        close_window();
}

void table_editor::OnCloseBox()
{
    if (table_open() && !close_table()) return;
    close_window();
}

void table_editor::close_window()
{
    program().editor.UnsavedChanges = false;
    Close(IDOK);
}

}  // namespace gridsmith
