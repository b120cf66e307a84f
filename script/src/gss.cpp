// The interpreter core: construction, the run loop, the command table and error reporting.
#include <tdr/script/gss.h>

#include "debugger.h"
#include "paths.h"
#include "process_state.h"
#include "prompts.h"
#include "token_chars.h"
#include "wait_box.h"

#include <tdr/utility/text_utils.h>

#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

using script_tokens::delimiter_chars;
using script_tokens::token_chars;

struct command_row {
    const char* name;
    keys key;
};

// Matched without regard to case, and several spellings may share a key, as the message commands
// do. A new command needs a row here and a case in ExecuteLine, or it ends in the unrecognized
// keyword error.
const command_row command_table[] = {
    {"Copy", kCopy},         {"CopyDir", kCopyDir},   {"Unzip", kUnzip},
    {"Delete", kDelete},     {"MkDir", kMkDir},       {"RmDir", kRmDir},
    {"Launch", kLaunch},     {"Message", kMessage},   {"msg", kMessage},
    {"Messagebox", kMessage}, {"MsgBox", kMessage},   {"Question", kQuestion},
    {"ReplaceString", kReplaceString}, {"SetSource", kSetSource}, {"SetDest", kSetDest},
    {"Call", kCall},         {"Choice", kChoice},     {"Set", kSet},
    {"If", kIf},             {"Stealth", kStealth},   {"Install", kInstall},
    {"RunGSS", kRunGSS},     {"Wait", kWait},         {"Debug", kDebug},
    {"}", kCloseBrace},      {"{", kOpenBrace},       {"<", kOpenComment},
    {">", kCloseComment},
};

// Deep enough for any install script, shallow enough for the thread's stack.
constexpr int max_call_depth = 64;
// Limits scripts started from scripts. Each of them has its own interpreter, and so its own count
// of nested calls.
constexpr int max_run_depth = 8;

// Cuts the text to what fits with its terminator; text must not be null.
void copy_bounded(char* field, const char* text)
{
    std::size_t n = std::strlen(text);
    if (n >= GSS::field_size) n = GSS::field_size - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

} // namespace

keys script_command_key(const char* word)
{
    for (const auto& row : command_table)
        if (strcasecmp(row.name, word) == 0) return row.key;
    return kUnknown;
}

GSS::GSS(HWND owner_window, const char* script_path, int catalogs)
    : fp(script_path, token_chars, delimiter_chars), owner(owner_window), stopped(0), wait_box(nullptr),
      call_depth(0)
{
    source[0] = dest[0] = initial_source[0] = initial_dest[0] = work[0] = token[0] = '\0';
    copy_bounded(given_path, script_path ? script_path : "");

    // A constructor returns no result, so the failure is kept in stopped: the fields below are
    // still filled, and Read then returns 0 at once.
    if (fp.eof()) ParseError("Error opening file", nullptr, 0);

    copy_bounded(source, script_paths::FolderPart(fp.GetFName()).c_str());

    script_state::BuildIniPath();
    // Without an entry the destination stays empty, a state that CheckTarget refuses.
    GetPrivateProfileStringA("ID", catalogs ? "Catalogs" : "Tables", "", dest, field_size,
                             script_state::IniPath());

    std::memcpy(initial_source, source, field_size);
    std::memcpy(initial_dest, dest, field_size);
}

GSS::~GSS()
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (wait_box) {
        wait_box->Close();
        delete wait_box;
        wait_box = nullptr;
    }
}

const char* GSS::ScriptName() const
{
    return fp.GetFName()[0] ? fp.GetFName() : given_path;
}

// Runs one function of the script, or main for a null name, up to its closing brace. Calls nest by
// recursion: a command such as Call or If enters here again, and each level returns the file
// position to where its caller was reading. Returns 0 once the script has been stopped.
int GSS::Read(const char* name)
{
    if (stopped) return 0;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    copy_bounded(work, name ? name : "main");

    if (call_depth >= max_call_depth)
        return ParseError("Function calls nested too deeply:", work, fp.GetLineNumber());
    // The destructor lowers the count on every way out, including the early returns and
    // exceptions.
    struct depth_guard {
        int& depth;
        explicit depth_guard(int& d) : depth(d) { ++depth; }
        ~depth_guard() { --depth; }
    } guard(call_depth);

    // FindFunction rewinds the file, so the caller's place must be saved before it. For
    // Call(Setup) this is the position right behind Setup.
    const long position = fp.GetPosition();
    FindFunction(work);
    if (stopped) return 0;

    while (!stopped) {
        // The high bit means the key is down now: holding Scroll Lock while a script runs switches
        // to single steps.
        if (GetKeyState(VK_SCROLL) & 0x8000) script_state::StepMode() = true;
        if (!script_state::StepMode()) {
            NextToken();
            if (stopped) break;
            // False means only that the closing brace was reached; an error shows in stopped and
            // ends the loop at its next test.
            if (!ExecuteLine(EvalToken())) break;
        } else {
            const int result = ScriptDebugger::Step(*this);
            if (result == ScriptDebugger::function_ended) break;
            if (result == ScriptDebugger::stop) {
                // Stopping from the debugger ends the script without an error message.
                stopped = 1;
                return 0;
            }
            if (result == ScriptDebugger::run) {
                script_state::StepMode() = false;
                continue;
            }
            return 0;
        }
    }
    fp.SetPosition(position);
    return stopped ? 0 : 1;
}

// Searches from the start of the file and leaves the position just behind the opening brace.
// Comments and strings are skipped, so a name inside them does not count. A name is taken for the
// definition only when "(" follows: in Call(Setup) the word is followed by ")" and the search goes
// on. Of two functions with the same name the first is found.
int GSS::FindFunction(const char* name)
{
    // The name may live in the work text, which commands below overwrite.
    const std::string wanted = name;
    fp.SetPosition(0);
    bool kept = false;
    while (!stopped && (kept || !fp.eof())) {
        if (!kept) NextToken();
        kept = false;
        if (stopped) return 0;
        if (std::strcmp(token, "<") == 0) {
            if (!IgnoreComments()) return 0;
        } else if (std::strcmp(token, "\"") == 0) {
            if (!GetString()) return 0;
        } else if (strcasecmp(token, wanted.c_str()) == 0) {
            NextToken();
            if (stopped) return 0;
            if (std::strcmp(token, "(") == 0) return CharCheck(')') && CharCheck('{');
            // The token read ahead was not "(", but it may itself open a comment or a string, or
            // be the name; the next round examines it instead of reading past it.
            kept = true;
        }
    }
    return ParseError("Error locating function", wanted.c_str(), 0);
}

keys GSS::EvalToken()
{
    return script_command_key(token);
}

// The results of the commands are ignored on purpose of control flow: whatever must end the script
// has set stopped, which Read tests after each command.
bool GSS::ExecuteLine(keys key)
{
    switch (key) {
    case kCopy: DoCopy(); break;
    case kCopyDir: DoCopyDir(); break;
    case kDelete: DoDelete(); break;
    case kMkDir: DoMkDir(); break;
    case kRmDir: DoRmDir(); break;
    case kLaunch: DoLaunch(); break;
    case kMessage: DoMessage(); break;
    case kQuestion: DoQuestion(); break;
    case kReplaceString: DoReplaceString(); break;
    case kSetSource: DoSetDir(1); break;
    case kSetDest: DoSetDir(0); break;
    case kCall: DoCall(); break;
    case kChoice: DoChoice(); break;
    case kSet: DoSet(); break;
    case kIf: DoIf(); break;
    case kStealth: DoStealth(); break;
    case kInstall: DoInstall(); break;
    case kRunGSS: DoRunGSS(); break;
    case kWait: DoWait(); break;
    case kDebug: DoDebug(); break;
    case kCloseBrace: return false;
    case kOpenComment: IgnoreComments(); break;
    // Also reached by an opening brace or a ">" where a command should stand.
    default: ParseError("Unrecognized or illegal keyword", token, fp.GetLineNumber()); break;
    }
    return true;
}

int GSS::NextToken()
{
    const int length = fp.GetToken(token, field_size);
    if (length >= static_cast<int>(field_size)) {
        ParseError("Word too long:", token, fp.GetLineNumber());
        // Cleared only after the message has used the text, so that no caller works on a cut word.
        token[0] = '\0';
        return 0;
    }
    return length;
}

int GSS::CharCheck(char c)
{
    NextToken();
    if (stopped) return 0;
    if (token[0] == c) return 1;
    const char text[] = {'E', 'x', 'p', 'e', 'c', 't', 'e', 'd', ' ', c, ',', ' ', 'f', 'o', 'u', 'n', 'd', '\0'};
    return ParseError(text, token, fp.GetLineNumber());
}

int GSS::GetString()
{
    if (fp.GetRestOfString(token, static_cast<int>(field_size), field_size)) return 1;
    return ParseError("Out of space processing string. Missing close quote?", nullptr, fp.GetLineNumber());
}

int GSS::QuotedArgument()
{
    // The quote itself is read as a token; GetString then replaces it with the text up to the
    // closing quote.
    return CharCheck('"') && GetString();
}

// Called with the opening "<" already read, hence the starting depth of 1. Comments nest: in "< a
// < b > c >" the depth goes 1, 2, 1, 0 and only the last ">" ends it.
int GSS::IgnoreComments()
{
    // An unclosed comment is noticed at the end of the file, so the error names the line where it
    // began.
    const int line = fp.GetLineNumber();
    int depth = 1;
    while (depth > 0) {
        if (fp.eof()) return ParseError("End of file found in a comment.", nullptr, line);
        // Read directly instead of through NextToken, which would report an overlong word as an
        // error even inside a comment.
        fp.GetToken(token, field_size);
        if (std::strcmp(token, "<") == 0)
            ++depth;
        else if (std::strcmp(token, ">") == 0)
            --depth;
    }
    return 1;
}

// Shows the error and stops the script for good. Only the first error is shown, since later ones
// are mostly its consequences while the calls unwind. It returns 0 so that callers can pass the
// failure on in one statement.
int GSS::ParseError(const char* text, const char* detail, int line)
{
    if (stopped) return 0;
    stopped = 1;
    std::string message = "An error occurred reading the file ";
    message += ScriptName();
    message += ".\n\n";
    message += text;
    if (detail) {
        message += ' ';
        message += detail;
    }
    if (line) {
        message += "\n\nProcessing line ";
        message += std::to_string(line);
    }
    script_ui::ShowError(message);
    return 0;
}

// Unlike ParseError, this leaves the choice to the user: 1 means carry on with the script, 0 means
// it is now stopped and the command must return.
int GSS::FileError(const char* format, const char* a, const char* b)
{
    // The arguments are substituted as text: names from scripts and ini files are no formats.
    std::vector<std::string> args;
    if (a) args.emplace_back(a);
    if (a && b) args.emplace_back(b);
    std::string message = tdr::utility::substitute_markers(format, args, false, false);
    message += "\n\nContinue?";
    if (script_ui::AskContinue(message)) return 1;
    stopped = 1;
    return 0;
}

int GSS::JoinPath(std::string& out, const char* folder, const char* name)
{
    out = folder;
    out += '\\';
    out += name;
    // The limit keeps room for the terminator, so the result also fits one of the fixed fields.
    if (out.size() < field_size) return 1;
    return ParseError("Path too long:", out.c_str(), fp.GetLineNumber());
}

int GSS::SetField(char* field, const std::string& text, const char* what)
{
    if (text.size() >= field_size) return ParseError(what, text.c_str(), fp.GetLineNumber());
    // The extra byte is the terminator; the size test above guarantees room for it.
    std::memcpy(field, text.c_str(), text.size() + 1);
    return 1;
}

int GSS::CheckTarget(const std::string& target, const char* command, const std::string& shown)
{
    // The shown text only changes the message; the checks below use the real target.
    const std::string& named = shown.empty() ? target : shown;
    // Joined to an empty destination, "data" would become "\data", a folder on the root of the
    // current drive.
    if (dest[0] == '\0') {
        std::string text = command;
        text += " refused: the destination folder is not set. Target:";
        return ParseError(text.c_str(), named.c_str(), fp.GetLineNumber());
    }
    if (script_paths::IsEmptyOrRoot(target)) {
        std::string text = command;
        text += " refused on the root of a drive:";
        return ParseError(text.c_str(), named.c_str(), fp.GetLineNumber());
    }
    return 1;
}

extern "C" SCRIPT_API void __cdecl RunGSS(HWND owner, const char* script_path, int catalogs)
{
    // Nothing may unwind into the calling program.
    try {
        // A reference to the shared count, so a script started by RunGSS sees the level of the one
        // that started it. The refusal below returns before the count is raised and leaves it
        // balanced.
        int& depth = script_state::RunDepth();
        if (depth >= max_run_depth) {
            std::string text = "Scripts nested too deeply: ";
            text += script_path ? script_path : "";
            script_ui::ShowError(text);
            return;
        }
        ++depth;
        struct depth_guard {
            int& d;
            ~depth_guard() { --d; }
        } guard{depth};
        // The interpreter lives on the heap, so nested scripts do not each put its text fields on
        // the stack. It is destroyed before the guard lowers the depth.
        auto interpreter = std::make_unique<GSS>(owner, script_path, catalogs);
        interpreter->Read(nullptr);
    } catch (const std::exception& e) {
        script_ui::ShowError(std::string("The installation script failed: ") + e.what());
    } catch (...) {
        script_ui::ShowError("The installation script failed.");
    }
}
