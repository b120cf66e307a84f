#pragma once
// Logging front end: one function per level, passed to a daily log file (target 1) or the
// debugger output (target 2). With no target chosen a call costs one integer test.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tdr {
namespace utility {

// Levels as the logging library numbers them.
enum log_level : int { level_trace = 0, level_debug, level_info, level_warn, level_error, level_critical, level_off };

namespace detail {
extern int log_target;
void write_log(int level, std::string_view message, const char* file, int line);

inline void log_at(int level, std::string_view message, const char* file, int line)
{
    if (log_target != 0) write_log(level, message, file, line);
}
} // namespace detail

// file may be null; file and line are appended only when file is set and line > 0.
inline void log_trace(std::string_view m, const char* file, int line) { detail::log_at(level_trace, m, file, line); }
inline void log_debug(std::string_view m, const char* file, int line) { detail::log_at(level_debug, m, file, line); }
inline void log_info(std::string_view m, const char* file, int line) { detail::log_at(level_info, m, file, line); }
inline void log_warn(std::string_view m, const char* file, int line) { detail::log_at(level_warn, m, file, line); }
inline void log_error(std::string_view m, const char* file, int line) { detail::log_at(level_error, m, file, line); }
inline void log_critical(std::string_view m, const char* file, int line) { detail::log_at(level_critical, m, file, line); }

// Library errors are logged at error level and then thrown with the same text.
//   throw_logged<std::invalid_argument>("Length must be strictly positive.", __FILE__, __LINE__);
template <class Exception>
[[noreturn]] void throw_logged(const std::string& message, const char* file, int line)
{
    log_error(message, file, line);
    throw Exception(message);
}

std::string format_log_message(std::string_view message, const char* file, int line);

// Lines held back, each its level and its whole text.
using held_log_lines = std::vector<std::pair<int, std::string>>;

// While one lives, what its thread logs goes into `into` instead of the log, so that work shared
// out among threads can be logged in the order one thread would have logged it. With no log
// target set it holds nothing and costs nothing.
class log_hold {
public:
    explicit log_hold(held_log_lines& into) noexcept;
    ~log_hold();
    log_hold(const log_hold&) = delete;
    log_hold& operator=(const log_hold&) = delete;

private:
    bool active_;
    held_log_lines* previous_ = nullptr;
};

// Writes lines held back, in their order.
void write_held_lines(const held_log_lines& lines);

// Creates the logger of the current target if not done yet; a file target needs an
// existing log folder, otherwise it stays uninitialised and the next call tries again.
void init_loggers();
void shutdown_loggers();

void set_log_target(int target); // 0 none, 1 daily file, 2 debugger output
int get_log_target();
bool logging_enabled();
bool loggers_initialised();

// Folder of a file logger not yet created; the file is "VORTANO.log" in it, one file a day
// named <stem>_YYYY-MM-DD<ext>.
void set_log_folder(const std::string& folder);
// "trace", "debug", "info", "warn", "error", "critical" or "off"; other names change nothing.
void set_log_level(const std::string& name);
int get_log_level();

} // namespace utility
} // namespace tdr
