#pragma once
// Test helpers shared by the libraries' tests (target utility_testing): a scratch folder and a
// capture of what the logging front end writes.

#include "tdr/utility/logging.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tdr {
namespace testing {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class scratch_folder {
public:
    scratch_folder()
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("vortano_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~scratch_folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Windows form with backslashes, as the program's own paths are.
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path_ / name, std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Sends messages of error level and above to a log file in a scratch folder while it lives.
class log_capture {
public:
    log_capture()
    {
        utility::shutdown_loggers();
        utility::set_log_folder(folder_.str());
        utility::set_log_target(1);
        utility::set_log_level("error");
    }
    ~log_capture() { utility::shutdown_loggers(); }
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;

    // Everything written so far.
    std::string text() const
    {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            all += folder_.read(entry.path().filename().string());
        return all;
    }
    bool contains(const std::string& message) const { return text().find(message) != std::string::npos; }

private:
    scratch_folder folder_;
};

} // namespace testing
} // namespace tdr
