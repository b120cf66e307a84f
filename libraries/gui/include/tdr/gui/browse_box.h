#pragma once
// The toolkit's own file-open box (dialog 107, "Open"): the files of one folder that match one
// pattern, each with its shell icon, name, a right-hand column and an optional description
// line, a name field, the folder and a folder button. What belongs to the box and what the
// list shows about a file are for the derived boxes to say. And the folder picker.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class CBrowseBox {
public:
    // The folder without a trailing backslash; the pattern's extension is the box's default
    // extension. Title, folder caption, OK and Cancel are language texts 509, 276, 504 and 243.
    CBrowseBox(const char* folder, const char* pattern);
    virtual ~CBrowseBox();
    CBrowseBox(const CBrowseBox&) = delete;
    CBrowseBox& operator=(const CBrowseBox&) = delete;

    // Whether the file belongs to the box, with its description (a tab divides it into a left
    // part and a right-column part), right-hand column text (set to "??/??/??" before) and a
    // format. The base takes every file and describes none.
    virtual bool DescribeFile(const char* path, std::string& description, std::string& column, std::string& format);
    virtual void ShowHelp() {}
    // Whether the dialog may close with this path. The base requires an existing file and
    // otherwise shows message 495 with the file's name.
    virtual bool ValidateChoice(HWND owner, const char* path);
    // The file's last-write date as month/day/year; false when it cannot be read.
    virtual bool GetFileText(const char* path, std::string& text);
    // The folder button: the folder picker; a chosen folder replaces the box's.
    virtual void BrowseFolder(HWND dialog);

    void SetTitle(const char* text);
    void SetFolderCaption(const char* text);
    void SetOkText(const char* text);
    void SetCancelText(const char* text);
    void EnableHelp() { help_ = true; }

    // Runs dialog 107 of the program; IDOK or IDCANCEL.
    INT_PTR DoModal(HWND owner);
    // Name and extension of the chosen file.
    std::string GetFileName() const;
    // Drive and folder of the chosen file with a trailing backslash; the box's folder when the
    // file name has none.
    std::string GetFolder() const;
    // Sets the folder; ends the dialog with OK when the current file name is acceptable there.
    bool Accept(HWND dialog, const char* folder);

    const std::string& Folder() const { return folder_; }
    const std::string& FileName() const { return file_name_; }

protected:
    // A given folder replaces the box's. True when the current file name is a file the box
    // takes there; otherwise the list is filled anew and false.
    bool SetFolder(HWND dialog, const char* folder);
    // The name, with the pattern's extension appended unless it has it already.
    void SetFileName(const std::string& name);
    std::string Extension() const;

    bool help_ = false;
    std::string folder_;
    std::string file_name_;
    std::string pattern_;
    std::string title_;
    std::string folder_caption_;
    std::string ok_text_;
    std::string cancel_text_;

private:
    struct entry;
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    void init(HWND dialog);
    void fill_list(HWND dialog);
    void clear_list();
    void on_ok(HWND dialog);
    int select_by_letter(HWND list, char letter);
    int right_column_width(HWND list) const;

    std::vector<std::unique_ptr<entry>> entries_;
    HBITMAP folder_bitmap_ = nullptr;
    int right_column_ = 64; // pixels; wider when a right-hand text needs it
};

// Application files: programs and libraries, with their file versions.
class CFileBrowser : public CBrowseBox {
public:
    CFileBrowser(const char* folder, const char* pattern) : CBrowseBox(folder, pattern) {}
    ~CFileBrowser() override;
    bool DescribeFile(const char* path, std::string& description, std::string& column, std::string& format) override;
};

// The folder picker with the path preselected; a chosen folder replaces the path (empty when it
// is no file-system folder); Cancel leaves it. True when a folder was chosen.
bool BrowseForFolder(HWND owner, std::string& path);

constexpr int IDD_BROWSE_BOX = 107;
constexpr int IDB_BROWSE_FOLDER = 1008;
