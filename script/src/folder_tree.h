#pragma once
// A source folder tree, copied on a worker thread behind a progress dialog.

#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

struct FolderFile {
    std::string name;
    std::uint64_t size;
};

struct CopyProgress;

class FolderTree {
public:
    // Reads the folder's entries that match the pattern and, below it, every subfolder.
    FolderTree(const std::string& path, const char* pattern);

    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    std::uint64_t TotalSize() const;
    // Copies what is missing or older at the target; false once the copy was cancelled. A file
    // or folder that could not be made marks the progress failed.
    bool CopyTo(const std::string& target, CopyProgress& progress) const;
    // Runs CopyTo on a worker thread while the progress dialog is shown; returns when the
    // worker has ended: the bytes copied, and whether nothing failed.
    struct Result {
        std::uint64_t copied = 0;
        bool complete = true;
    };
    Result CopyWithProgress(HWND owner, const std::string& target, const std::string& caption) const;

private:
    std::string path_;
    std::string name_;
    std::list<std::unique_ptr<FolderTree>> folders_;
    std::list<FolderFile> files_;
};

// Shared by the worker and the progress dialog; the counters and the flags only under the lock.
struct CopyProgress {
    const FolderTree* tree = nullptr;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    // Bytes of the files actually copied.
    std::uint64_t copied = 0;
    bool abort = false;
    // A file or folder could not be made, or the worker met an unexpected error.
    bool failed = false;
    // Set when the worker has ended, also after an unexpected failure.
    bool finished = false;
    const std::string* target = nullptr;
    const std::string* caption = nullptr;
    std::mutex lock;
};

FolderTree::Result CopyFolderTree(const std::string& source, const std::string& target, const std::string& caption);
