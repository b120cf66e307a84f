#pragma once
// While it lives, a file that another program holds open and lets others only read: every write,
// delete or replace of it fails, whoever runs the tests. Held with `others_may_read` false, even
// reading it fails, until it is let go.

#include <windows.h>

#include <string>

namespace tdr {
namespace testing {

class held_file {
public:
    explicit held_file(const std::string& path, bool others_may_read = true)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, others_may_read ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                              0, nullptr))
    {
    }
    ~held_file() { let_go(); }
    held_file(const held_file&) = delete;
    held_file& operator=(const held_file&) = delete;

    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void let_go()
    {
        if (held()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

} // namespace testing
} // namespace tdr
