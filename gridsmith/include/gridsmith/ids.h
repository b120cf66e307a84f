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

namespace gridsmith::ids {

// Valve/fitting editor.
enum valve_editor {
    header_frame = 1301, table_name_label, table_name, Browse_Button, NewTable, version_label, version,
    standard_label, standard,
    data_frame, heading_device, heading_description, heading_formula, heading_icon, data_list, Edit_Button,
    Remove_Button,
    record_frame, device_type_label, device_type, description_label, description, formula_label, formula,
    data1, Label1, data3, Label3, data2, Label2, icon_file_label, icon_file, save_button, clear_button,
    Save_Table_Button, Print_Button, Cancel_Button, Help_Button,
    icon1 = 1401,  // icon1 to icon12 follow one another
};

}  // namespace gridsmith::ids
