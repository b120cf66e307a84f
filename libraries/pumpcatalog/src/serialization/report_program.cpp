// Starting a catalog's report program on the rows of a printout and collecting its output.

#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/print_job.h>
#include <tdr/utility/win32_handles.h>

#include <windows.h>

#include <cstring>
#include <thread>

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

using utility::kernel_handle;

// An empty argument needs quotes too, or it would vanish from the command line and shift those
// after it. Backslashes alone do not call for quotes, so a path without blanks stays as it is.
bool needs_quotes(const std::string& argument)
{
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

// Accepts both kinds of slash and leaves the last one out: "C:\cat\a.exe" gives "C:\cat". A bare
// file name gives an empty string.
std::string folder_of(const std::string& file)
{
    const std::size_t slash = file.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// Ignores case, as Windows does for environment names. The caller's name ends in "=", so a longer
// variable that merely begins alike is not taken for the same one.
bool starts_with_name(const char* entry, const char* name)
{
    return _strnicmp(entry, name, std::strlen(name)) == 0;
}

// This process's environment with name=value added, an existing entry of the name replaced.
std::vector<char> environment_with(const std::string& name, const std::string& value)
{
    std::vector<char> block;
    const std::string own_entry = name + "=";
    if (char* strings = GetEnvironmentStringsA()) {
        // The strings lie one after another, each with its own terminator, and an empty one marks
        // the end. Each step therefore moves past the text and its null, and the copy takes that
        // null along.
        for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1)
            if (!starts_with_name(entry, own_entry.c_str())) block.insert(block.end(), entry, entry + std::strlen(entry) + 1);
        FreeEnvironmentStringsA(strings);
    }
    const std::string added = own_entry + value;
    block.insert(block.end(), added.begin(), added.end());
    // The first null ends the added entry, the second ends the whole block. CreateProcess relies
    // on that double null to find the end.
    block.push_back('\0');
    block.push_back('\0');
    return block;
}

// The read end of the program's standard output, drained on a thread of its own so that the
// caller can keep its windows answering; done is set when the program has closed it.
class output_reader {
public:
    // The thread starts last, when the pipe, the event and the output reference are all in place.
    // The event is a manual-reset one, so once set it stays set for any later wait.
    output_reader(kernel_handle pipe, std::vector<unsigned char>& output)
        : pipe_(std::move(pipe)), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), output_(output)
    {
        if (!done_) throw report_program_error("The report program's output cannot be read.");
        thread_ = std::thread([this] { run(); });
    }
    // Joining blocks until the pipe has ended, so the owner must see to it that the program is
    // finished or stopped before the reader is destroyed.
    ~output_reader() { thread_.join(); }
    output_reader(const output_reader&) = delete;
    output_reader& operator=(const output_reader&) = delete;

    HANDLE done() const { return done_.get(); }
    // Meaningful once done is signalled: run stores the flag before it sets the event.
    bool failed() const { return failed_; }

private:
    // An exception leaving a thread function would end the whole process, so a failed insert, for
    // instance for lack of memory, is caught and kept as a flag.
    void run() noexcept
    {
        try {
            char buffer[4096];
            DWORD read = 0;
            // ReadFile fails with a broken pipe once the last write end is closed, which is the
            // normal way out of this loop.
            while (ReadFile(pipe_.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
                output_.insert(output_.end(), buffer, buffer + read);
        } catch (...) {
            failed_ = true;
        }
        // Reached after success and failure alike; without it the waiting thread would not learn
        // that reading has stopped.
        SetEvent(done_.get());
    }

    kernel_handle pipe_;
    kernel_handle done_;
    // Filled from the reader's thread, so the vector must outlive this object and stay untouched
    // by the caller until the thread has been joined.
    std::vector<unsigned char>& output_;
    bool failed_ = false;
    std::thread thread_;
};

// Shows the print progress box for as long as it lives, when there is an owner.
class progress_box {
public:
    // Without an owner the call is skipped altogether. The box counts as shown only if the call
    // returns a positive value, and Cancel is watched only in that case.
    progress_box(HWND owner, const std::string& text)
        : shown_(owner != nullptr && ShowPrintProgress(owner, true, text.c_str()) > 0)
    {
    }
    ~progress_box()
    {
        // A Cancel has taken the box down already.
        if (shown_ && !IsPrintAborted()) ShowPrintProgress(nullptr, false, nullptr);
    }
    progress_box(const progress_box&) = delete;
    progress_box& operator=(const progress_box&) = delete;

    bool shown() const { return shown_; }

private:
    bool shown_;
};

} // namespace

// Waits for any waitable handle, here first the reader's event and then the process, while the
// calling thread keeps handling its window messages. The result tells a signalled handle from a
// cancel and from a wait that failed.
program_wait wait_for_report_program(void* handle, bool watch_cancel)
{
    bool quit = false;
    WPARAM quit_code = 0;
    program_wait ended = program_wait::ended;
    for (;;) {
        // Wakes for the handle, for new input or after 100 ms. The timeout lets a Cancel be
        // noticed even when no message arrives.
        const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, 100, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;
        // A handle that cannot be waited for says nothing about the program's end.
        if (woke == WAIT_FAILED) {
            ended = program_wait::failed;
            break;
        }
        MSG message;
        // The queue is emptied completely, because the wait above wakes for newly arrived input
        // and not for messages already seen and left behind.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT does not end the wait; it is held back with its code, since posting it again
            // inside this loop would only fetch it again.
            if (message.message == WM_QUIT) {
                quit = true;
                quit_code = message.wParam;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (watch_cancel && IsPrintAborted()) {
            ended = program_wait::cancelled;
            break;
        }
    }
    // The caller's loop sees the WM_QUIT that came meanwhile.
    if (quit) PostQuitMessage(int(quit_code));
    return ended;
}

// To be called after the process has ended; for a running one Windows reports the placeholder
// STILL_ACTIVE instead of a real exit code.
unsigned long report_program_exit_code(void* program, const std::string& exe_name)
{
    DWORD code = 0;
    if (!GetExitCodeProcess(program, &code))
        throw report_program_error("The exit code of the report program " + exe_name + " could not be read (error " +
                                   std::to_string(GetLastError()) + ").");
    return code;
}

// Quotes an argument so that the usual Windows argument parsing gives back the same text. For a\"b
// the one backslash becomes two and the quote gets its own, so three backslashes stand before it.
std::string quote_argument(const std::string& argument)
{
    if (!needs_quotes(argument)) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        // Only counted for now, as the number to write depends on the character that follows the
        // run.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

std::string make_command_line(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string line = quote_argument(program);
    for (const auto& argument : arguments)
        line += " " + quote_argument(argument);
    return line;
}

// The program's name is the first of these arguments and comes in addition to the path that
// make_command_line puts in front. The printout's ids follow, then the optional switches, with the
// printer's name as an argument of its own after -printer.
std::vector<std::string> report_program_arguments(const custom_print_ids& ids, const std::string& exe_name, bool pdf,
                                                  const std::string& printer)
{
    std::vector<std::string> arguments{exe_name};
    for (const auto& param : ids.make_params())
        arguments.push_back(param);
    if (pdf) arguments.push_back("-pdf");
    if (!printer.empty()) {
        arguments.push_back("-printer");
        arguments.push_back(printer);
    }
    return arguments;
}

// Only a bare file name is accepted, so the catalog cannot point to a program outside its own
// folder. For "C:\cat\a.cat" and "rep.exe" the result is "C:\cat\rep.exe".
std::string report_program_path(const std::string& catalog_file, const std::string& exe_name)
{
    if (!utility::is_plain_file_name(exe_name))
        throw report_program_error("The catalog's report program \"" + exe_name +
                                   "\" is not a plain file name in the catalog's folder.");
    const std::string folder = folder_of(catalog_file);
    return folder.empty() ? exe_name : folder + "\\" + exe_name;
}

// Returns 1 after a successful run and 0 when no program is named or its file is not there, in
// which case output is left as it was. Everything else that goes wrong is thrown as an exception.
int custom_print_db::run_report_program(const custom_print_ids& ids, const CPumpCatalog& catalog,
                                        const std::string& exe_name, std::vector<unsigned char>& output, bool pdf,
                                        const std::string& printer, HWND__* owner) const
{
    if (exe_name.empty()) return 0;
    // A loaded catalog keeps the name it was made under; where it was opened from is its path.
    const std::string path =
        report_program_path(catalog.catalog_path.empty() ? catalog.get_file_name() : catalog.catalog_path, exe_name);
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;

    std::string command_line = make_command_line(path, report_program_arguments(ids, exe_name, pdf, printer));
    // The percent signs are part of the variable's name. The program starts in this process's
    // current directory, as CreateProcess gets none of its own, so this entry is what tells it the
    // folder it lies in.
    std::vector<char> environment = environment_with("%CD%", folder_of(path));

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0))
        throw report_program_error("The report program's output cannot be read.");
    kernel_handle reading(read_end);
    kernel_handle writing(write_end);
    // CreatePipe made both ends inheritable, but the program should receive the write end only.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // Handle inheritance must be on for the program to get the pipe. The command line is passed as
    // a writable buffer, and the environment block is in ANSI form, matching the flags of 0.
    if (!CreateProcessA(path.c_str(), &command_line[0], nullptr, nullptr, TRUE, 0, environment.data(), nullptr,
                        &startup, &process))
        throw report_program_error("CreateProcess failed for " + path + " (error " + std::to_string(GetLastError()) +
                                   ").");
    kernel_handle program(process.hProcess);
    kernel_handle(process.hThread).reset();
    // Only the program holds the write end now, so the pipe ends when it does.
    writing.reset();

    output.clear();
    // Declared outside the block because both flags are judged after the reader and the progress
    // box are gone.
    bool completed = false;
    bool reader_failed = false;
    {
        progress_box box(owner, exe_name);
        // Locals are destroyed in reverse order, and this block depends on it: the guard below
        // stops an unfinished program, which closes the pipe, then the reader can join its thread,
        // and the box goes last. Moving the guard above the reader would leave the join waiting
        // for a program still running.
        output_reader reader(std::move(reading), output);
        // Whatever leaves early, the program does not outlive the reader that waits for its end.
        struct stop_on_unwind {
            HANDLE program;
            // A reference, so the destructor sees the value at the time of leaving and not the
            // initial false.
            const bool& completed;
            ~stop_on_unwind()
            {
                if (!completed) TerminateProcess(program, 1);
            }
        } stop{program.get(), completed};
        program_wait ended = wait_for_report_program(reader.done(), box.shown());
        // The end of the output does not mean the process is gone, and its exit code is valid only
        // after that, hence a second wait.
        if (ended == program_wait::ended) ended = wait_for_report_program(program.get(), box.shown());
        completed = ended == program_wait::ended;
        if (ended == program_wait::failed)
            throw report_program_error("The end of the report program " + exe_name + " could not be awaited.");
        reader_failed = reader.failed();
    }
    if (!completed) throw report_program_error("The report program " + exe_name + " was cancelled.");
    if (reader_failed) throw report_program_error("The output of the report program " + exe_name + " was lost.");
    const unsigned long code = report_program_exit_code(program.get(), exe_name);
    if (code != 0)
        throw report_program_error("The report program " + exe_name + " ended with exit code " +
                                   std::to_string(code) + ".");
    // The size is tested first so that memcmp does not read past a shorter output. A PDF begins
    // with these four characters, so an error text printed with exit code 0 is still rejected.
    if (pdf && (output.size() < 4 || std::memcmp(output.data(), "%PDF", 4) != 0))
        throw report_program_error("The report program " + exe_name + " wrote no PDF document.");
    return 1;
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
