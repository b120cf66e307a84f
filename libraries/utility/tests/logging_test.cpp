/*
 * Checks the logging settings, the moment the loggers come into being, and what reaches the log
 * file. Target, level and folder are global to the process, and the loggers are made by the first
 * message that finds a usable target, not by the setters. The fixture therefore clears the folder
 * before each test and shuts the loggers down after it. Most checks then read the files in a
 * scratch folder back as lines.
 */
#include "tdr/utility/logging.h"

#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace logging_test {

using namespace tdr::utility;

namespace {

class Logging : public ::testing::Test {
protected:
    // Shutting down resets target and level but keeps the folder, so the folder of the previous
    // test has to be cleared here.
    void SetUp() override { set_log_folder(""); }
    // Runs before the fixture's members are destroyed, so the loggers are gone while the scratch
    // folder still exists.
    void TearDown() override { shutdown_loggers(); }

    // The daily sink names the file <stem>_YYYY-MM-DD<ext>; there is exactly one per day.
    std::vector<std::filesystem::path> log_files() const
    {
        // Takes every entry of the folder, not just names that look like logs, so a test that puts
        // something else there would change the counts.
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            files.push_back(entry.path());
        return files;
    }
    std::vector<std::string> log_lines() const
    {
        // The tests call this while the loggers are still running, so they depend on a message
        // being in the file by the time its log call returns.
        std::vector<std::string> lines;
        for (const auto& f : log_files()) {
            std::ifstream in(f);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        return lines;
    }

    tdr::testing::scratch_folder folder;
};

} // namespace

TEST(LogMessage, AppendsFileAndLineOnlyWhenBothAreGiven)
{
    struct Case {
        const char* file;
        int line;
        const char* expected;
    };
    // The location needs both a file and a line above 0. A null file with line -1 is how the tests
    // below log without a location.
    const Case cases[] = {
        {"src/a.cpp", 42, "Bad value. File: src/a.cpp (42)"},
        {nullptr, 42, "Bad value."},
        {"src/a.cpp", 0, "Bad value."},
        {"src/a.cpp", -1, "Bad value."},
        {nullptr, -1, "Bad value."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_log_message("Bad value.", c.file, c.line), c.expected) << c.line;
}

TEST_F(Logging, WithoutTargetCreatesNoLoggerOrFile)
{
    // Folder and level are both in order, which leaves the missing target as the only reason for
    // nothing to be made.
    set_log_folder(folder.str());
    set_log_level("trace");
    log_error("dropped", __FILE__, __LINE__);
    EXPECT_FALSE(logging_enabled());
    EXPECT_FALSE(loggers_initialised());
    EXPECT_EQ(spdlog::get("file_logger"), nullptr);
    EXPECT_TRUE(log_files().empty());
}

// The loggers are made by the first message, which several threads may write at once; each
// message is written once, into the one day's file.
TEST_F(Logging, FirstMessagesFromSeveralThreadsAtOnceAreAllWritten)
{
    set_log_folder(folder.str());
    set_log_target(1);
    set_log_level("error");
    // Must equal the number of threads started below: a higher count would leave them spinning
    // forever, a lower one would let some log before the rest are ready.
    std::atomic<int> waiting{4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &waiting] {
            // Each thread checks in and then spins until the last one has, so that all four race
            // to make the loggers.
            --waiting;
            while (waiting > 0) {
            }
            log_error("from thread " + std::to_string(t), __FILE__, __LINE__);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(log_files().size(), 1u);
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(lines.size(), 4u);
    for (int t = 0; t < 4; ++t) {
        const std::string text = "from thread " + std::to_string(t);
        // Together with the total of 4 lines, one match per thread rules out lost and doubled
        // messages. The search is for a substring, so with more than ten threads "from thread 1"
        // would also match "from thread 10".
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }),
                  1)
            << text;
    }
}

TEST_F(Logging, FileTargetWaitsForAnExistingFolder)
{
    set_log_target(1);
    set_log_level("error");
    // The folder is still empty from SetUp. The message is dropped, and the failed start is not
    // final: the next message tries again.
    log_error("no folder yet", __FILE__, __LINE__);
    EXPECT_FALSE(loggers_initialised());

    set_log_folder(folder.file("missing"));
    log_error("folder missing", __FILE__, __LINE__);
    EXPECT_FALSE(loggers_initialised());
    EXPECT_EQ(spdlog::get("file_logger"), nullptr);

    set_log_folder(folder.str());
    log_error("now written", __FILE__, __LINE__);
    EXPECT_TRUE(loggers_initialised());
    EXPECT_NE(spdlog::get("file_logger"), nullptr);
    // One line only: the two earlier messages were not kept for later.
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[error] now written File: "), std::string::npos) << lines[0];
}

TEST_F(Logging, FileTargetWritesNothingUntilALevelIsSet)
{
    set_log_target(1);
    set_log_folder(folder.str());
    // With the level off, a message still makes the loggers and today's file, but not even a
    // critical one is written.
    log_critical("level is off", __FILE__, __LINE__);
    EXPECT_TRUE(loggers_initialised());
    const auto files = log_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(VORTANO_\d{4}-\d{2}-\d{2}\.log)")))
        << files[0];
    EXPECT_TRUE(log_lines().empty());

    // The loggers already exist at this point, so a new level has to reach them and not just later
    // ones.
    set_log_level("error");
    log_warn("below the level", nullptr, -1);
    // The braces and the percent sign must arrive unchanged, which shows that the text is not used
    // as a format string.
    log_error("an error {0} %s", nullptr, -1);
    log_critical("a critical", "x.cpp", 7);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::regex stamp(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\]: .*)");
    EXPECT_TRUE(std::regex_match(lines[0], stamp)) << lines[0];
    // The time stamp holds no closing bracket before its own, so the first "]: " is where the
    // stamp ends and the level begins.
    EXPECT_EQ(lines[0].substr(lines[0].find("]: ")), "]: [error] an error {0} %s");
    EXPECT_EQ(lines[1].substr(lines[1].find("]: ")), "]: [critical] a critical File: x.cpp (7)");
}

TEST_F(Logging, LevelNamesAreExact)
{
    set_log_level("warning");
    EXPECT_EQ(get_log_level(), level_off);
    set_log_level("warn");
    EXPECT_EQ(get_log_level(), 3);
    // An unknown name leaves the level as it was, so the 3 from "warn" stays.
    set_log_level("Error");
    EXPECT_EQ(get_log_level(), 3);
    set_log_level("trace");
    EXPECT_EQ(get_log_level(), 0);
}

TEST_F(Logging, ShutdownResetsTargetLevelAndRegistry)
{
    set_log_target(1);
    set_log_folder(folder.str());
    set_log_level("info");
    log_info("one", nullptr, -1);
    ASSERT_TRUE(loggers_initialised());

    shutdown_loggers();
    EXPECT_FALSE(loggers_initialised());
    EXPECT_EQ(get_log_target(), 0);
    EXPECT_EQ(get_log_level(), level_off);
    EXPECT_EQ(spdlog::get("file_logger"), nullptr);

    // A second start registers the name again without a clash.
    set_log_target(1);
    // The folder is not set again, because shutdown keeps it.
    set_log_level("info");
    log_info("two", nullptr, -1);
    EXPECT_TRUE(loggers_initialised());
    // The second start adds to what the first one wrote: "one" is still there beside "two".
    EXPECT_EQ(log_lines().size(), 2u);
}

TEST_F(Logging, TargetChangedAfterStartDropsMessages)
{
    set_log_target(1);
    set_log_folder(folder.str());
    set_log_level("info");
    log_info("kept", nullptr, -1);
    // The loggers were made for target 1 and are not made again for 2, so the next message does
    // not reach the file. Going back to 1 picks up the same file again.
    set_log_target(2);
    log_info("dropped", nullptr, -1);
    set_log_target(1);
    log_info("kept again", nullptr, -1);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("kept again"), std::string::npos);
}

TEST_F(Logging, DebuggerTargetInitialisesWithoutRegistering)
{
    // No folder is set: unlike the file target, this one starts without it.
    set_log_target(2);
    set_log_level("error");
    log_error("to the debugger", nullptr, -1);
    EXPECT_TRUE(loggers_initialised());
    EXPECT_EQ(spdlog::get("msvc_logger"), nullptr);
    EXPECT_TRUE(log_files().empty());
}

TEST_F(Logging, ThrowLoggedLogsThenThrowsTheSameText)
{
    set_log_target(1);
    set_log_folder(folder.str());
    set_log_level("error");
    try {
        throw_logged<std::invalid_argument>("Length must be strictly positive.", "len.cpp", 12);
        FAIL() << "nothing thrown";
    } catch (const std::invalid_argument& e) {
        // The exception carries the bare text, while the log line checked below has the file and
        // line added.
        EXPECT_STREQ(e.what(), "Length must be strictly positive.");
    }
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[error] Length must be strictly positive. File: len.cpp (12)"), std::string::npos);
}

} // namespace logging_test
