#pragma once
// Helpers of the datatables tests beyond the shared scratch folder and log capture.

#include "tdr/utility/testing/scratch_folder.h"

#include <string>

using tdr::testing::log_capture;
using tdr::testing::scratch_folder;

// How often a message was logged.
inline std::size_t count_logged(const log_capture& log, const std::string& message)
{
    const std::string all = log.text();
    std::size_t n = 0;
    for (std::size_t at = all.find(message); at != std::string::npos; at = all.find(message, at + 1)) ++n;
    return n;
}

// Windows path of a fixture.
inline std::string test_data(const std::string& name) { return std::string(VORTANO_TEST_DATA) + "/" + name; }
