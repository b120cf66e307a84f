/*
 * Sends log messages through spdlog to a daily file or to the debugger, or collects them per
 * thread for writing later. Target, folder and level are set first; the first message that gets as
 * far as write_text then builds the logger for the chosen target. While a log_hold is alive on a
 * thread, its messages go into the caller's list instead, and write_held_lines passes them on
 * afterwards. shutdown_loggers puts target and level back to off, so both must be set again before
 * logging can restart.
 */
#include "tdr/utility/logging.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/msvc_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace tdr {
namespace utility {

namespace detail {
// 0 turns logging off, 1 selects the daily file and 2 the debugger. Another value makes no logger,
// and its messages are dropped.
int log_target = 0;
} // namespace detail

namespace {

// The front end's settings are made from the user-interface thread before logging starts;
// each sink serialises its own writes. The loggers are made on the first message, which may
// come from several of a search's threads at once.
std::mutex setup_lock;
// Atomic because write_text and loggers_initialised read it without holding setup_lock.
std::atomic<bool> initialised{false};
// Cast straight to spdlog's level_enum, so the level_ constants must keep the same numbers as
// spdlog's.
int global_level = level_off;
std::string log_folder;
const std::string log_file_base_name = "VORTANO.log";
std::string log_file_path;
std::shared_ptr<spdlog::logger> file_logger;
std::shared_ptr<spdlog::logger> debugger_logger;
std::shared_ptr<spdlog::sinks::msvc_sink_mt> debugger_sink;
std::map<std::string, int> log_level_names;
// Reached only while logging is on: MinGW's thread-local storage takes a lock on each access.
thread_local held_log_lines* held = nullptr;

const char* const file_logger_name = "file_logger";
const char* const debugger_logger_name = "msvc_logger";

// The caller must hold setup_lock, as the map is filled on first use.
void fill_level_names()
{
    if (!log_level_names.empty()) return;
    log_level_names = {{"trace", level_trace}, {"debug", level_debug},       {"info", level_info}, {"warn", level_warn},
                       {"error", level_error}, {"critical", level_critical}, {"off", level_off}};
}

// A path that exists passes whatever its kind, and a failed lookup counts as absent instead of
// throwing.
bool folder_exists(const std::string& folder)
{
    std::error_code ec;
    const auto st = std::filesystem::status(std::filesystem::path(folder), ec);
    return !ec && st.type() != std::filesystem::file_type::not_found;
}

} // namespace

std::string format_log_message(std::string_view message, const char* file, int line)
{
    std::string text(message);
    if (file != nullptr && line > 0) {
        text += " File: ";
        text += file;
        text += " (";
        text += std::to_string(line);
        text += ")";
    }
    return text;
}

void init_loggers()
{
    const std::lock_guard<std::mutex> lock(setup_lock);
    fill_level_names();
    // Tested under the lock: a thread that waited while another built the logger leaves here.
    // Registering the same file logger name twice would make spdlog throw.
    if (initialised || detail::log_target == 0) return;

    const auto level = static_cast<spdlog::level::level_enum>(global_level);
    if (detail::log_target == 1) {
        // Leaves initialised false, so each later message tries again and logging starts once the
        // folder exists.
        if (log_folder.empty() || !folder_exists(log_folder)) return;
        log_file_path = log_folder + "\\" + log_file_base_name;
        // Rotates at midnight and appends to the day's file.
        file_logger = spdlog::daily_logger_mt(file_logger_name, log_file_path, 0, 0, false);
        file_logger->set_level(level);
        file_logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e]: [%l] %v");
    } else if (detail::log_target == 2) {
        debugger_sink = std::make_shared<spdlog::sinks::msvc_sink_mt>();
        debugger_logger = std::make_shared<spdlog::logger>(debugger_logger_name, debugger_sink);
        debugger_logger->set_level(level);
        debugger_logger->set_pattern("===> TDR LOGGER <===  Level: %l  Message: %v");
    }
    // From here on a changed target builds no new logger; switching from file to debugger needs
    // shutdown_loggers first.
    initialised = true;
}

void shutdown_loggers()
{
    const std::lock_guard<std::mutex> lock(setup_lock);
    // spdlog's registry shares ownership of the file logger, so dropping the name and resetting
    // the pointer are both needed to close the file. It also frees the name for the next
    // init_loggers.
    if (spdlog::get(file_logger_name)) spdlog::drop(file_logger_name);
    if (spdlog::get(debugger_logger_name)) spdlog::drop(debugger_logger_name);
    file_logger.reset();
    debugger_logger.reset();
    debugger_sink.reset();
    global_level = level_off;
    detail::log_target = 0;
    initialised = false;
}

log_hold::log_hold(held_log_lines& into) noexcept : active_(detail::log_target != 0)
{
    // active_ keeps the decision made at construction, so the destructor undoes exactly what was
    // done here even if the target changes meanwhile. Holds nest: the inner list receives the
    // lines until its hold ends, then the outer one does again.
    if (!active_) return;
    previous_ = held;
    held = &into;
}

log_hold::~log_hold()
{
    if (active_) held = previous_;
}

namespace {

void write_text(int level, const std::string& text)
{
    init_loggers();
    if (!initialised) return;
    spdlog::logger* logger = nullptr;
    if (detail::log_target == 1)
        logger = file_logger.get();
    else if (detail::log_target == 2)
        logger = debugger_logger.get();
    // The target may have changed after its logger was made: nothing to write to then.
    if (logger == nullptr) return;
    // Passed as plain text: a message is never a format string.
    logger->log(spdlog::source_loc{}, static_cast<spdlog::level::level_enum>(level), spdlog::string_view_t(text));
    logger->flush();
}

} // namespace

void detail::write_log(int level, std::string_view message, const char* file, int line)
{
    if (held) {
        // Stored as finished text, because the message view may not outlive this call.
        held->emplace_back(level, format_log_message(message, file, line));
        return;
    }
    write_text(level, format_log_message(message, file, line));
}

void write_held_lines(const held_log_lines& lines)
{
    if (detail::log_target == 0) return;
    // Goes straight to write_text, so the lines are not held again. spdlog stamps them with the
    // time of this writing, and the level filter applies only now.
    for (const auto& l : lines) write_text(l.first, l.second);
}

void set_log_target(int target) { detail::log_target = target; }
int get_log_target() { return detail::log_target; }
bool logging_enabled() { return detail::log_target != 0; }
bool loggers_initialised() { return initialised; }
void set_log_folder(const std::string& folder) { log_folder = folder; }
int get_log_level() { return global_level; }

void set_log_level(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(setup_lock);
    fill_level_names();
    const auto it = log_level_names.find(name);
    // An unknown name leaves the level as it was; names must match exactly, in lower case.
    if (it == log_level_names.end()) return;
    global_level = it->second;
    const auto level = static_cast<spdlog::level::level_enum>(global_level);
    if (file_logger) file_logger->set_level(level);
    if (debugger_logger) debugger_logger->set_level(level);
}

} // namespace utility
} // namespace tdr
