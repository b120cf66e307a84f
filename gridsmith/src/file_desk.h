#pragma once
#include <gridsmith/form.h>

#include <functional>
#include <string>
#include <vector>

namespace gridsmith {

// The table file window: lists the tables of one kind in the tables folder and copies,
// renames and deletes them; Install opens the install window.
class file_desk : public form {
public:
    file_desk();
    // The extension of the selected kind, with its point.
    std::string KindExtension() const;
    void ListTables();

protected:
    void OnLoad() override;
    void OnCommand(int id, int code, HWND control) override;
    int HelpContext() const override { return 8; }

private:
    std::string selected_name() const;
    std::vector<std::string> listed_names() const;
    // Asks for the new name of a copy or rename; empty when the operation ends.
    std::string ask_new_name(const std::string& input_title, const std::string& exists_title);
    void copy_table();
    void rename_table();
    void delete_table();
};

// The install window: picks table files in any drive and folder and copies them into the
// tables folder.
class install_window : public form {
public:
    explicit install_window(std::function<void()> refresh_tables);
    const std::string& SourceFolder() const { return source_folder_; }

protected:
    void OnLoad() override;
    void OnCommand(int id, int code, HWND control) override;
    int HelpContext() const override { return 9; }

private:
    void fill_drives();
    void select_drive(const std::string& drive);
    void drive_changed();
    void set_folder(const std::string& folder);
    void fill_folders();
    void fill_files();
    void copy_selected();

    std::function<void()> refresh_tables_;
    std::string source_folder_;        // where Copy takes the files from
    std::string folder_;               // the folder list's current folder
    std::string sel_directory_;        // the drive or folder last chosen
    std::vector<std::string> folder_paths_;  // one per line of the folder list
    bool changing_drive_ = false;
};

}  // namespace gridsmith
