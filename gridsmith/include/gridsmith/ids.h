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

namespace gridsmith::ids {

// Pipe editor.
enum pipe_editor {
    pipe_header_frame = 1501, pipe_table_name_label, pipe_table_name, browse_button, NewFile, pipe_standard_label,
    pipe_standard, pipe_version_label, pipe_version, roughness_label, roughness, roughness_units, HW_C_label, HW_C,
    units_frame, tab_units_US, tab_units_Metric,
    pipe_data_frame, col1_head, col2_head, col1_left, col1_right, col2_left, col2_right, inside_heading, wall_heading,
    IDia_units, WT_units, pipe_data_list, sort_list_sched, sort_list_size, pipe_Edit_Button, pipe_Remove_Button,
    size_frame, size_schedule_label, size_schedule, nominal_frame, size_NS_US_label, size_NS_US, size_NS_US_unit,
    size_NS_metric_label, size_NS_metric, size_NS_metric_unit, size_IDia_label, size_IDia, size_IDia_units,
    size_WT_label, size_WT, size_WT_units, Save_Button, Clear_Button,
    pipe_Save_Table_Button, pipe_Print_Button, pipe_Cancel_Button, pipe_Help_Button,
};

}  // namespace gridsmith::ids
