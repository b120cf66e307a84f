// Starts up as the main program does, with Shift and Ctrl held, and leaves the troubleshooting
// dialog with the button its command line names ("continue" or "exit"). Its exit code shows
// what start-up made of the answer: 0 when start-up went on, 911 when it ended the program.
//   startup_probe <scratch folder> continue|exit
#include <tdr/gui/installed_files.h>
#include <tdr/utility/folders.h>

#include <windows.h>

#include <string>

namespace {

WPARAM answer = IDOK;

void CALLBACK press(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND dialog = FindWindowA("#32770", "Troubleshooting");
    if (dialog != nullptr && IsWindowVisible(dialog)) PostMessageA(dialog, WM_COMMAND, answer, 0);
    // No script library lies beside the probe: start-up says so, and goes on.
    const HWND message = FindWindowA("#32770", "Install Packages");
    if (message != nullptr && IsWindowVisible(message)) PostMessageA(message, WM_COMMAND, IDOK, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    const std::string root = argv[1];
    answer = std::string(argv[2]) == "exit" ? IDCANCEL : IDOK;
    // Everything start-up touches lies in the scratch folder.
    OverrideIniFilePath((root + "\\TDR\\ORVA.INI").c_str());
    OverrideShellFolder(0, root.c_str());
    OverrideShellFolder(1, root.c_str());
    OverrideShellFolder(2, root.c_str());
    OverrideProgramFolder((root + "\\").c_str());

    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SetInstalledFilesDialog(ShowInstalledFilesDialog);
    SetTimer(nullptr, 0, 50, press);
    return SetupDataFolders(nullptr, "TDR", "ORVA.INI") ? 0 : 1;
}
