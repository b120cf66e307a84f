#pragma once
// While it lives, whole-file saves write the first half of their bytes and then fail, as a disk
// that fills up part-way through a file does.

#include "tdr/utility/save_file.h"

#include <windows.h>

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

} // namespace testing
} // namespace tdr
