#pragma once
// While it lives, the settings files the program would tell the user it could not change are
// recorded, with the window each message would belong to, instead of shown.

#include "tdr/utility/ini_file.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace tdr {
namespace testing {

class recorded_notices {
public:
    recorded_notices()
    {
        utility::ini::set_notice([this](HWND owner, const std::string& path) { told.emplace_back(owner, path); });
    }
    ~recorded_notices() { utility::ini::set_notice(nullptr); }
    recorded_notices(const recorded_notices&) = delete;
    recorded_notices& operator=(const recorded_notices&) = delete;

    // The files alone, in the order told.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const auto& t : told) out.push_back(t.second);
        return out;
    }

    std::vector<std::pair<HWND, std::string>> told;
};

} // namespace testing
} // namespace tdr
