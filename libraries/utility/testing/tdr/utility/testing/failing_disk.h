#pragma once
// Disks that fill up, for tests. failing_disk: while it lives, whole-file saves write the first
// half of their bytes and then fail. filling_folder: while it lives, a folder holds no more than
// a given number of bytes, whoever writes there (the program's own saves, the shell's copies,
// the profile functions), as a small disk that fills up does: a write that does not fit fails as
// Windows fails it, or comes back short as Wine's writes on a full disk of the host do.

#include "tdr/utility/save_file.h"

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace tdr {
namespace testing {

class failing_disk {
public:
    failing_disk() { utility::detail::set_file_writer(&half_then_fail); }
    ~failing_disk() { utility::detail::set_file_writer(nullptr); }
    failing_disk(const failing_disk&) = delete;
    failing_disk& operator=(const failing_disk&) = delete;

private:
    static bool half_then_fail(void* file, const std::string& bytes)
    {
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size() / 2), &written, nullptr);
        return false;
    }
};

// Every write of the process ends in the system call that kernelbase.dll imports from ntdll.dll;
// while this lives that import points here. A write into a file below the folder that would
// make the folder's files hold more than the capacity writes what fits and fails with
// STATUS_DISK_FULL; with overflow::short_write it succeeds with the bytes that fit instead, and
// only a write of which nothing fits fails. Shrinking or overwriting a file frees or takes no
// room. One at a time.
class filling_folder {
public:
    enum class overflow { fails, short_write };

    filling_folder(const std::string& folder, unsigned long long capacity, overflow how = overflow::fails)
    {
        state& s = the_state();
        if (s.slot != nullptr) throw std::logic_error("one filling folder at a time");
        s.folder = final_path_of_folder(folder);
        s.folder_for_search = folder;
        if (s.folder.empty()) throw std::runtime_error("no folder " + folder);
        s.capacity = capacity;
        s.how = how;
        s.slot = import_slot("kernelbase.dll", "ntdll.dll", "NtWriteFile");
        if (s.slot == nullptr) throw std::runtime_error("kernelbase.dll imports no NtWriteFile");
        s.real = reinterpret_cast<nt_write_file>(*s.slot);
        set_slot(s.slot, reinterpret_cast<void*>(&limited_write));
    }
    ~filling_folder()
    {
        state& s = the_state();
        set_slot(s.slot, reinterpret_cast<void*>(s.real));
        s.slot = nullptr;
    }
    filling_folder(const filling_folder&) = delete;
    filling_folder& operator=(const filling_folder&) = delete;

    // The bytes the folder's files hold now.
    unsigned long long used() const { return bytes_below(the_state().folder_for_search); }

private:
    using nt_write_file = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                           PLARGE_INTEGER, PULONG);
    struct state {
        std::string folder;             // final path, upper case, ending in a backslash
        std::string folder_for_search;  // as given
        unsigned long long capacity = 0;
        overflow how = overflow::fails;
        void** slot = nullptr;
        nt_write_file real = nullptr;
    };
    static state& the_state()
    {
        static state s;
        return s;
    }

    static std::string upper(std::string text)
    {
        CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
        return text;
    }

    static std::string final_path(HANDLE handle)
    {
        char path[MAX_PATH * 2] = "";
        const DWORD n = GetFinalPathNameByHandleA(handle, path, sizeof path, 0);
        return n > 0 && n < sizeof path ? upper(std::string(path, n)) : std::string();
    }

    static std::string final_path_of_folder(const std::string& folder)
    {
        const HANDLE handle = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return {};
        std::string path = final_path(handle);
        CloseHandle(handle);
        if (!path.empty() && path.back() != '\\') path += '\\';
        return path;
    }

    static unsigned long long bytes_below(const std::string& folder)
    {
        unsigned long long total = 0;
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do {
            if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                total += bytes_below(folder + "\\" + found.cFileName);
            else
                total += (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return total;
    }

    static NTSTATUS NTAPI limited_write(HANDLE file, HANDLE event, PVOID apc, PVOID apc_context,
                                        PIO_STATUS_BLOCK io, PVOID buffer, ULONG length, PLARGE_INTEGER offset,
                                        PULONG key)
    {
        const state& s = the_state();
        const std::string path = final_path(file);
        if (path.compare(0, s.folder.size(), s.folder) != 0)
            return s.real(file, event, apc, apc_context, io, buffer, length, offset, key);

        LARGE_INTEGER size{}, at{};
        GetFileSizeEx(file, &size);
        if (offset != nullptr && offset->QuadPart >= 0)
            at = *offset;
        else if (offset != nullptr && offset->QuadPart == -1)  // FILE_WRITE_TO_END_OF_FILE
            at = size;
        else
            SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT);
        const unsigned long long end = static_cast<unsigned long long>(at.QuadPart) + length;
        const unsigned long long old_size = static_cast<unsigned long long>(size.QuadPart);
        const unsigned long long growth = end > old_size ? end - old_size : 0;
        const unsigned long long used = bytes_below(s.folder_for_search);
        const unsigned long long free = s.capacity > used ? s.capacity - used : 0;
        if (growth <= free) return s.real(file, event, apc, apc_context, io, buffer, length, offset, key);

        const ULONG fits = static_cast<ULONG>(length - (growth - free));
        if (fits > 0) {
            const NTSTATUS status = s.real(file, event, apc, apc_context, io, buffer, fits, offset, key);
            if (status < 0 || s.how == overflow::short_write) return status;
        }
        const NTSTATUS disk_full = static_cast<NTSTATUS>(0xC000007FL);
        io->Status = disk_full;
        io->Information = fits;
        return disk_full;
    }

    // The import address table entry of `function` from `library` in the loaded `module`.
    static void** import_slot(const char* module, const char* library, const char* function)
    {
        const auto base = reinterpret_cast<BYTE*>(GetModuleHandleA(module));
        if (base == nullptr) return nullptr;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (imports.VirtualAddress == 0) return nullptr;
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), library) != 0) continue;
            const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
                base + (d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk));
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) == 0)
                    return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
        return nullptr;
    }

    static void set_slot(void** slot, void* value)
    {
        DWORD old = 0;
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
        *slot = value;
        VirtualProtect(slot, sizeof *slot, old, &old);
    }
};

} // namespace testing
} // namespace tdr
