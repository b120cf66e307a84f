#pragma once
// Control ids of Gridsmith's windows.

namespace gridsmith::ids {

// Start window.
enum opening {
    Pipe = 1001, Valve, Fluid, Desk, HelpIt, ExitOut,
    PipeLabel = 1011, ValveLabel, FluidLabel, DeskLabel, HelpLabel, ExitLabel,
};

// Table file window.
enum file_desk {
    show_pipe_tables = 1101, show_valve_tables, show_fluid_tables,
    table_directory_label, table_directory, table_list,
    install_button, copy_table_button, rename_table_button, delete_table_button, close_button, help_button,
};

// Install window.
enum install {
    copy_from_frame = 1201, drive_label, Drives, folder_label, Folders, select_label, available_tables,
    copy_button, cancel_button, select_all_button, install_help_button, sel_directory_label,
};

}  // namespace gridsmith::ids

namespace gridsmith::ids {

// The text input box.
enum input_box { input_prompt = 100, input_text = 101 };

}  // namespace gridsmith::ids
