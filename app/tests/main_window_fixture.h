#pragma once
// The main window created in this process as start-up creates it, on a scratch profile with
// the standard fluid and motor tables: for tests that drive its menus and its selection list.

#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

namespace app_test {

// Starts the program in this process as start-up does, on a profile in the folder with the
// standard fluid and motor tables; true when its main window stands.
bool start_in_process(const tdr::testing::scratch_folder& folder);

// The visible dialog (message boxes included) of this thread, null when there is none: windows
// of other programs on the display are never touched.
HWND thread_dialog();

class in_process_main_window : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    tdr::testing::scratch_folder folder_;
};

} // namespace app_test
