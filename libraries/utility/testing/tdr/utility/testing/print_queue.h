#pragma once
// The test run's PDF queue (tools/print/cups.sh): the printer's name, the folder where its
// documents land, and the user ini settings that make the print job use it as its PDF printer.
// Printed documents a test wants read back go into the print output folder with a NAME.expect
// file beside them (first line the page count, then the texts); tools/print/pdf_expect.sh checks
// them after the test program has run.

#include "tdr/utility/ini_file.h"

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace tdr {
namespace testing {

inline std::string environment_text(const char* name)
{
    char value[1024] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}

// Empty when the test does not run under the run's print server.
inline std::string pdf_queue() { return environment_text("VORTANO_PDF_QUEUE"); }
inline std::string pdf_queue_folder()
{
    const std::string folder = environment_text("VORTANO_PDF_FOLDER");
    return folder.empty() ? folder : "Z:" + folder;
}

// The job's PDF printer is the queue, and its files are taken from the queue's folder.
inline void use_pdf_queue(const std::string& ini_path)
{
    tdr::utility::ini::write("ORVA PRINT", "PDF Printers", pdf_queue().c_str(), ini_path.c_str());
    tdr::utility::ini::write("ORVA PRINT", "PDF Folder", pdf_queue_folder().c_str(), ini_path.c_str());
}

// Where printed documents go for pdf_expect.sh.
inline std::string print_output(const std::string& name)
{
    const std::string folder = std::string(VORTANO_TEST_OUTPUT) + "/printed";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "/" + name;
}

inline void expect_printed(const std::string& name, int pages, const std::vector<std::string>& texts)
{
    std::ofstream out(print_output(name + ".expect"), std::ios::binary | std::ios::trunc);
    out << pages << "\n";
    for (const auto& text : texts) out << text << "\n";
}

} // namespace testing
} // namespace tdr
