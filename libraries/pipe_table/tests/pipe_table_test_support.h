#pragma once

#include <functional>
#include <string>

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include "tdr/utility/testing/scratch_folder.h"

namespace tdr {
namespace pipe_table {
namespace test {

inline boost::filesystem::path data_file(const std::string& name)
{
    return boost::filesystem::path(VORTANO_TEST_DATA) / name;
}

// The message of the std::runtime_error that f throws; "no error" when it throws none.
inline std::string runtime_error_text(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// f throws std::runtime_error with the message, and the message was logged.
inline void expect_logged_error(const tdr::testing::log_capture& log, const std::function<void()>& f,
                                const std::string& message)
{
    EXPECT_EQ(runtime_error_text(f), message);
    EXPECT_TRUE(log.contains(message)) << message;
}

}  // namespace test
}  // namespace pipe_table
}  // namespace tdr
