#pragma once
// While it lives, a file that another program holds open and lets others only read: every write,
// delete or replace of it fails, whoever runs the tests.

#include <windows.h>

#include <string>

namespace tdr {
namespace testing {

class held_file {
public:
    explicit held_file(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~held_file()
    {
        if (held()) CloseHandle(handle_);
    }
    held_file(const held_file&) = delete;
    held_file& operator=(const held_file&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

} // namespace testing
} // namespace tdr
