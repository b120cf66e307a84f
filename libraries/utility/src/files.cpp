#include "tdr/utility/files.h"

#include "tdr/utility/save_file.h"

#include "tdr/utility/win32_handles.h"

#include <windows.h>
#include <shlobj.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <io.h>
#include <memory>
#include <vector>

namespace {

using file_handle = tdr::utility::kernel_handle;

file_handle open_file(const std::wstring& path, DWORD access, DWORD share, DWORD disposition)
{
    return tdr::utility::own_file(
        CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::wstring known_folder(const GUID& id)
{
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::wstring folder;
    if (SUCCEEDED(hr) && path != nullptr) folder = path;
    CoTaskMemFree(path);
    return folder;
}

} // namespace

std::array<unsigned, 4> GetExecutableVersion()
{
    std::array<unsigned, 4> version{0, 0, 0, 0};
    const HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    if (info == nullptr) return version;
    const DWORD size = SizeofResource(nullptr, info);
    const HGLOBAL loaded = LoadResource(nullptr, info);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || size == 0) return version;
    // VerQueryValue may write into the block it reads; give it a copy of the resource.
    std::vector<char> block(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        version = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                   LOWORD(fixed->dwFileVersionLS)};
    }
    return version;
}

std::wstring GetProgramDataFolder()
{
    static const GUID program_data = {0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};
    return known_folder(program_data);
}

std::wstring GetPublicDocumentsFolder()
{
    static const GUID public_documents = {0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}};
    return known_folder(public_documents);
}

bool FileExists(const std::wstring& path) { return _waccess(path.c_str(), 0) == 0; }

std::int32_t QueryFileSize(const std::wstring& path, int& status)
{
    struct _stat64i32 info = {};
    status = _wstat64i32(path.c_str(), &info);
    return status == 0 ? static_cast<std::int32_t>(info.st_size) : 0;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::uint32_t max_size)
{
    const file_handle file = open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (!file) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<unsigned long long>(size.QuadPart) >= max_size)
        return false;
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD count = 0;
        if (!ReadFile(file.get(), &content[done], static_cast<DWORD>(content.size() - done), &count, nullptr) ||
            count == 0)
            return false;  // a hard error or a file cut short meanwhile
        done += count;
    }
    bytes.swap(content);
    return true;
}

bool WriteWholeFile(const std::wstring& folder, const std::wstring& path, const std::string& bytes)
{
    if (folder.empty() || path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder), ec);
    if (ec || !std::filesystem::is_directory(std::filesystem::path(folder), ec)) return false;

    return tdr::utility::save_file_atomically(path, bytes);
}

namespace tdr {
namespace utility {

namespace {

bool write_all(void* file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

detail::file_writer current_writer = &write_all;

} // namespace

void detail::set_file_writer(file_writer writer) { current_writer = writer != nullptr ? writer : &write_all; }

bool save_file_atomically(const std::wstring& path, const std::string& bytes)
{
    const std::wstring temporary = path + L".~tmp";
    {
        file_handle file = open_file(temporary, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
        if (!file) return false;
        if (!current_writer(file.get(), bytes) || !FlushFileBuffers(file.get())) {
            // An open file without delete sharing cannot be deleted: close it first.
            file.reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

std::wstring widen_path(const std::string& path)
{
    if (path.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0], n);
    return wide;
}

} // namespace utility
} // namespace tdr
