#include "tdr/gui/installed_files.h"

#include "tdr/gui/browse_box.h"

#include "boundary.h"

#include <tdr/utility/dialogs.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/win32_handles.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The ini file and picture of the open dialog; one at a time.
std::string ini_path;
HBITMAP picture = nullptr;

bool ini_exists()
{
    return GetFileAttributesA(ini_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> section_names()
{
    return tdr::utility::ini::sections(ini_path.c_str());
}

std::vector<std::string> key_names(const std::string& section)
{
    return tdr::utility::ini::keys(section.c_str(), ini_path.c_str());
}

std::string value_of(const std::string& section, const std::string& key)
{
    return tdr::utility::ini::read(section.c_str(), key.c_str(), ini_path.c_str());
}

bool ends_with_bak(const std::string& value)
{
    return value.size() >= 4 && lstrcmpiA(value.c_str() + value.size() - 4, ".bak") == 0;
}

std::string full_path(const std::string& path)
{
    char full[MAX_PATH + 1] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n <= MAX_PATH ? std::string(full) : std::string();
}

// A recovery file is deleted only when it lies inside one of the data folders: the ini file
// is the user's to edit, and must not make this dialog delete anything else.
bool inside_data_folders(const std::string& path)
{
    const std::string file = full_path(path);
    if (file.empty()) return false;
    for (int kind : {3, 4, 5, 6, 7, 10}) {
        std::string folder = full_path(GetDataFolder(kind, true));
        if (folder.empty()) continue;
        if (folder.back() != '\\') folder += '\\';
        if (file.size() > folder.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, file.c_str(),
                                                          static_cast<int>(folder.size()), folder.c_str(),
                                                          static_cast<int>(folder.size())) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// Told when Yes cleared the entry of a backup outside the data folders, which stays.
constexpr int RECOVERY_FILE_KEPT = 787;

void recover_files(HWND dialog)
{
    bool found = false;
    for (const std::string& section : section_names()) {
        for (const std::string& key : key_names(section)) {
            const std::string value = value_of(section, key);
            if (!ends_with_bak(value)) continue;
            found = true;
            const std::string question = "The following may be a recovery file:\r\n\r\n[" + section + "]\r\n" + key + "=" +
                                         value + "\r\n\r\nWould you like to clear this entry and delete the associated file?";
            if (MessageBoxA(nullptr, question.c_str(), "Recovery Files", MB_YESNO) != IDYES) continue;
            const tdr::utility::ini::notice_batch one_notice;
            tdr::utility::ini::write(section.c_str(), key.c_str(), "", ini_path.c_str());
            if (inside_data_folders(value)) {
                tdr::utility::ini::remove(value.c_str());
            } else if (GetFileAttributesA(value.c_str()) != INVALID_FILE_ATTRIBUTES) {
                const std::string where = full_path(value);
                ShowMessageBox(nullptr, "Recovery Files", dialog, RECOVERY_FILE_KEPT, MB_OK | MB_ICONINFORMATION,
                               where.empty() ? value.c_str() : where.c_str());
            }
        }
    }
    if (!found) MessageBoxA(nullptr, "There were no recoverable files listed.", "Recovery Files", MB_OK);
}

void refresh(HWND dialog)
{
    const bool exists = ini_exists();
    EnableWindow(GetDlgItem(dialog, IDC_CLEAR_SETTINGS), exists);
    EnableWindow(GetDlgItem(dialog, IDC_EDIT_INI), exists);
    EnableWindow(GetDlgItem(dialog, IDC_RESET_PACKAGES), exists && !key_names("PACKAGES").empty());
}

void shape(HWND dialog)
{
    RECT client{}, frame{};
    GetClientRect(dialog, &client);
    GetWindowRect(GetDlgItem(dialog, IDC_INSTALLED_FRAME), &frame);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
    BITMAP size{};
    if (picture != nullptr) GetObjectA(picture, sizeof size, &size);
    const int h = client.bottom, bw = size.bmWidth, b = size.bmHeight;
    const HRGN outline = CreateRoundRectRgn(frame.left, frame.top, frame.right, frame.bottom, 50, 50);
    const HRGN disc = CreateEllipticRgn(0, h / 2 - b / 2, bw + 20, b / 2 + h / 2 + 20);
    CombineRgn(outline, outline, disc, RGN_OR);
    DeleteObject(disc);
    SetWindowRgn(dialog, outline, TRUE);  // the window owns the region now
}

void paint(HWND dialog)
{
    const tdr::utility::paint_dc paint(dialog);
    const HDC dc = paint.get();
    RECT client{};
    GetClientRect(dialog, &client);
    BITMAP size{};
    if (picture != nullptr && GetObjectA(picture, sizeof size, &size) != 0) {
        const tdr::utility::memory_dc memory(CreateCompatibleDC(dc));
        const tdr::utility::selection selected(memory.get(), picture);
        BitBlt(dc, 10, client.bottom / 2 - size.bmHeight / 2 + 8, size.bmWidth, size.bmHeight, memory.get(), 0, 0, SRCCOPY);
    }
    const HRGN outline = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(dialog, outline) != ERROR) FrameRgn(dc, outline, GetSysColorBrush(COLOR_BTNSHADOW), 1, 1);
    DeleteObject(outline);
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR result = FALSE;
    tdr::gui::guarded("troubleshooting dialog", [&] {
        switch (message) {
        case WM_INITDIALOG:
            SetWindowTextA(dialog, "Troubleshooting");
            CenterWindow(dialog, nullptr);
            picture = static_cast<HBITMAP>(
                LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_INSTALLED_FILES), IMAGE_BITMAP, 0, 0, 0));
            shape(dialog);
            refresh(dialog);
            result = TRUE;
            break;
        case WM_ACTIVATE:
            refresh(dialog);
            break;
        case WM_PAINT:
            paint(dialog);
            result = TRUE;
            break;
        case WM_NCHITTEST:
            // The whole dialog is its caption bar: it is dragged from anywhere.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, HTCAPTION);
            result = TRUE;
            break;
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
            case IDOK:
            case IDCANCEL:
                EndDialog(dialog, LOWORD(wparam));
                break;
            case IDC_RESET_PACKAGES:
                ClearInstalledPackages(ini_path.c_str());
                SetFocus(GetDlgItem(dialog, IDOK));
                break;
            case IDC_CLEAR_SETTINGS: {
                const std::string question = "All user settings are kept in\r\n" + ini_path +
                                             "\r\n\r\nDo you want to delete this file?";
                if (MessageBoxA(dialog, question.c_str(), "Clear All User Settings", MB_YESNO | MB_ICONQUESTION) == IDYES)
                    tdr::utility::ini::remove(ini_path.c_str());
                SetFocus(GetDlgItem(dialog, IDOK));
                break;
            }
            case IDC_EDIT_INI:
                if (!OpenSettingsFile(ini_path))
                    ShowMessageBox(nullptr, "Edit INI File", dialog, 311, MB_OK | MB_ICONWARNING, ini_path.c_str());
                break;
            case IDC_RECOVERY_FILES:
                recover_files(dialog);
                break;
            case IDC_APPLICATION_FILES: {
                // No button sends it; kept for whoever wants the list of installed programs.
                std::string program = GetProgramFolder();
                if (!program.empty() && program.back() == '\\') program.pop_back();
                CFileBrowser browser(program.c_str(), "*.*");
                browser.SetTitle("Application Files");
                browser.SetFolderCaption("Installed Directory");
                browser.SetOkText("Finished");
                browser.DoModal(dialog);
                break;
            }
            default:
                return;
            }
            refresh(dialog);
            result = TRUE;
            break;
        case WM_DESTROY:
            if (picture != nullptr) DeleteObject(picture);
            picture = nullptr;
            break;
        default:
            break;
        }
    });
    return result;
}

} // namespace

int ShowInstalledFilesDialog(const char* folder, const char* file)
{
    ini_path = GetIniFilePath(folder != nullptr ? folder : "TDR", file != nullptr ? file : "ORVA.INI");
    return static_cast<int>(
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_INSTALLED_FILES), nullptr, procedure, 0));
}
