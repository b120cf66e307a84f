/*
 * Reads a folder tree into memory, then copies it on a worker thread while a modal dialog shows
 * the progress. The scan comes first because its sizes give the total against which the worker
 * counts. Worker and dialog meet only in CopyProgress: the worker advances the counters under the
 * lock, a timer in the dialog polls them, and cancelling sets a flag that the worker checks after
 * each file. The copy call returns only after the worker has been joined.
 */
#include "folder_tree.h"

#include "process_state.h"
#include "resource.h"

#include <tdr/utility/dialogs.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/win32_handles.h>

#include <commctrl.h>

#include <thread>

namespace {

// The progress bar counts in int: large totals are shifted down to fit.
int bar_shift(std::uint64_t total)
{
    // A total of 0x100000000 bytes needs a shift of 2: one step gives 0x80000000, still too large,
    // and two give 0x40000000. The position is shifted by the same amount, taken from the total,
    // so both stay on one scale.
    int shift = 0;
    while ((total >> shift) > 0x7fffffffull) ++shift;
    return shift;
}

INT_PTR CALLBACK CopyProgressProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        switch (message) {
        case WM_INITDIALOG: {
            auto* progress = reinterpret_cast<CopyProgress*>(lparam);
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            const int shift = bar_shift(progress->total);
            SendDlgItemMessageA(dialog, IDC_COPY_PROGRESS, PBM_SETRANGE32, 0,
                                static_cast<LPARAM>(progress->total >> shift));
            // The dialog polls about three times a second; the worker never sends it messages.
            SetTimer(dialog, 1, 300, nullptr);
            SetDlgItemTextA(dialog, IDC_COPY_CAPTION, progress->caption->c_str());
            CenterWindow(dialog, nullptr);
            return TRUE;
        }
        case WM_TIMER: {
            auto* progress = reinterpret_cast<CopyProgress*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (!progress || wparam != 1) break;
            std::lock_guard<std::mutex> hold(progress->lock);
            SendDlgItemMessageA(dialog, IDC_COPY_PROGRESS, PBM_SETPOS,
                                static_cast<WPARAM>(progress->done >> bar_shift(progress->total)), 0);
            // An empty tree has a total of 0 and closes at the first tick. The finished flag
            // covers a worker that ended early and so never reached the total.
            if (progress->done >= progress->total || progress->finished) EndDialog(dialog, 1);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == IDCANCEL) {
                auto* progress = reinterpret_cast<CopyProgress*>(GetWindowLongPtrA(dialog, DWLP_USER));
                if (progress) {
                    std::lock_guard<std::mutex> hold(progress->lock);
                    // The file being copied is still completed; CopyTo looks at this flag after
                    // it.
                    progress->abort = true;
                }
                EndDialog(dialog, 2);
                return TRUE;
            }
            break;
        case WM_DESTROY:
            KillTimer(dialog, 1);
            break;
        }
    } catch (...) {
        EndDialog(dialog, 2);
    }
    return FALSE;
}

void CopyThreadProc(CopyProgress* progress)
{
    bool failed = false;
    try {
        progress->tree->CopyTo(*progress->target, *progress);
    } catch (...) {
        // An exception leaving a thread's function would end the whole process, so it is turned
        // into the failed flag.
        failed = true;
    }
    std::lock_guard<std::mutex> hold(progress->lock);
    if (failed) progress->failed = true;
    progress->finished = true;
}

bool is_folder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string join(const std::string& folder, const std::string& name)
{
    return folder + '\\' + name;
}

} // namespace

FolderTree::FolderTree(const std::string& path, const char* pattern) : path_(path)
{
    const auto cut = path_.find_last_of("\\:");
    // "C:\setup\data" gives "data"; a path without a separator is its own name.
    name_ = cut == std::string::npos ? path_ : path_.substr(cut + 1);

    WIN32_FIND_DATAA data;
    const tdr::utility::find_handle find = tdr::utility::find_first_file(join(path_, pattern).c_str(), data);
    if (!find) return;
    do {
        // Following "." or ".." would recurse without end. The test looks at the first character
        // only, so other names that begin with a dot are left out too.
        if (data.cFileName[0] == '.') continue;
        // The pattern also selects the subfolders of this level, but below them everything is read
        // with "*.*".
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            folders_.push_back(std::make_unique<FolderTree>(join(path_, data.cFileName), "*.*"));
        else
            files_.push_back(FolderFile{data.cFileName,
                                        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
    } while (FindNextFileA(find.get(), &data));
}

std::uint64_t FolderTree::TotalSize() const
{
    std::uint64_t total = 0;
    for (const auto& file : files_) total += file.size;
    for (const auto& folder : folders_) total += folder->TotalSize();
    return total;
}

bool FolderTree::CopyTo(const std::string& target, CopyProgress& progress) const
{
    CreateFolderTree(target.c_str());
    // The result is checked on disk rather than taken from the call. After a failure the loop goes
    // on, so done still advances for each file.
    if (!is_folder(target)) {
        std::lock_guard<std::mutex> hold(progress.lock);
        progress.failed = true;
    }
    for (const auto& file : files_) {
        const std::string from = join(path_, file.name);
        const std::string to = join(target, file.name);
        WIN32_FILE_ATTRIBUTE_DATA source_data{}, target_data{};
        const bool have_source = GetFileAttributesExA(from.c_str(), GetFileExInfoStandard, &source_data);
        const bool have_target = GetFileAttributesExA(to.c_str(), GetFileExInfoStandard, &target_data);
        // The copy loses the read-only attribute, so that a later run can overwrite it.
        const DWORD attributes = source_data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
        bool copy = !have_target;
        // A target of the same age or newer is kept. If the source has vanished since the scan, an
        // existing target is left alone and a missing one counts as a failure.
        if (have_target && have_source && CompareFileTime(&target_data.ftLastWriteTime, &source_data.ftLastWriteTime) < 0) {
            // CopyFileA cannot overwrite a read-only file, so the attribute has to go first.
            SetFileAttributesA(to.c_str(), attributes);
            copy = true;
        }
        const bool copied = copy && have_source && CopyFileA(from.c_str(), to.c_str(), FALSE);
        if (copied) SetFileAttributesA(to.c_str(), attributes);

        // The lock is taken after the copy, not around it; otherwise the dialog would freeze for
        // the length of a large file.
        std::lock_guard<std::mutex> hold(progress.lock);
        if (copied) progress.copied += file.size;
        if (copy && !copied) progress.failed = true;
        // Skipped and failed files count with their scanned size too, so the bar can reach the
        // total.
        progress.done += file.size;
        if (progress.abort) return false;
    }
    for (const auto& folder : folders_)
        if (!folder->CopyTo(join(target, folder->Name()), progress)) return false;
    return true;
}

FolderTree::Result FolderTree::CopyWithProgress(HWND owner, const std::string& target, const std::string& caption) const
{
    CopyProgress progress;
    progress.tree = this;
    progress.total = TotalSize();
    progress.target = &target;
    progress.caption = &caption;

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    // The worker uses progress, target and caption by address, all of which live in this call or
    // its caller; the join below must therefore come before any return.
    std::thread worker(CopyThreadProc, &progress);
    DialogBoxParamA(script_state::Module(), MAKEINTRESOURCEA(IDD_COPY_PROGRESS), owner, CopyProgressProc,
                    reinterpret_cast<LPARAM>(&progress));
    worker.join();
    Result result;
    // With the worker joined, the counters can be read without the lock.
    result.copied = progress.copied;
    result.complete = !progress.failed;
    return result;
}

FolderTree::Result CopyFolderTree(const std::string& source, const std::string& target, const std::string& caption)
{
    const FolderTree tree(source, "*.*");
    return tree.CopyWithProgress(nullptr, target, caption);
}
