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

namespace gridsmith::ids {

// Fluid editor.
enum fluid_editor {
    SSTab1 = 1601, save_ftable_button, print_ftable_button, cancel_ftable_button, help_ftable_button,
    fluid_frame, fluid_name_label, fluid_name, notes_label, notes, fluid_version_label, fluid_version,
    fluid_browse_button, NewTable2,
    state_frame, liquid_and_vapor, liquid_only, vapor_only,
    constants_frame, mol_wt_label, mol_wt, Tc_label, Tc, Tc_unit, Pc_label, Pc, Pc_unit, acentric_label,
    acentric_factor, st_equation_label, st_equation,
    ranges_frame, liquid_heading, vapor_heading, liquid_tmin_label, liquid_tmin, liquid_tmin_unit, liquid_tmax_label,
    liquid_tmax, liquid_tmax_unit, vapor_tmin_label, vapor_tmin, vapor_tmin_unit, vapor_tmax_label, vapor_tmax,
    vapor_tmax_unit, max_pressure_label, max_pressure, max_pressure_unit,
    pure_substance_note, tab_pane,
    fluid_panels = 1701,  // each property panel takes 20 ids from here: fluid_panel_control
};

// The controls of a property panel, by their offset within its ids.
enum fluid_panel_part {
    panel_frame, panel_formula_label, panel_formula,
    panel_box_A, panel_box_B, panel_box_C, panel_box_D, panel_box_E,
    panel_label_A, panel_label_B, panel_label_C, panel_label_D, panel_label_E,
    panel_description1, panel_description2,
};

constexpr int fluid_panel_control(int panel, int part) { return fluid_panels + 20 * panel + part; }

}  // namespace gridsmith::ids
