#pragma once
// The interpreter of one GSS install script run, and the library's entry point.

#include <tdr/script/export.h>
#include <tdr/script/flaglist.h>
#include <tdr/script/seqfile.h>

#include <windows.h>

#include <string>

// Keys of the command table; a word that no row names is -1.
enum keys : int {
    kCopy = 0,
    kCopyDir = 1,
    kUnzip = 2,
    kDelete = 3,
    kMkDir = 4,
    kRmDir = 5,
    kLaunch = 6,
    kMessage = 7,
    kQuestion = 8,
    kReplaceString = 9,
    kChoice = 10,
    kSetSource = 11,
    kSetDest = 12,
    kCall = 13,
    kWait = 14,
    kDebug = 15,
    kCloseBrace = 16,
    kOpenBrace = 17,
    kSet = 18,
    kUnused = 19,
    kIf = 20,
    kStealth = 21,
    kInstall = 22,
    kRunGSS = 23,
    kOpenComment = 24,
    kCloseComment = 25,
    kUnknown = -1,
};

class WaitBox;
class ScriptDebugger;

class SCRIPT_API GSS {
public:
    // catalogs nonzero: the [ID] "Catalogs" folder of the user ini file is the first
    // destination, else "Tables".
    GSS(HWND owner, const char* script_path, int catalogs);
    ~GSS();
    // One interpreter owns its reader and its please-wait window.
    GSS(const GSS&) = delete;
    GSS& operator=(const GSS&) = delete;

    // Runs one function of the script (null: "main"); nonzero when it ran to its end and the
    // script is not stopped.
    int Read(const char* name = nullptr);
    int operator!() const { return stopped; }

    // What the debugger shows.
    const char* SourceFolder() const { return source; }
    const char* DestFolder() const { return dest; }
    const char* TokenText() const { return token; }
    const SEQFILE& Reader() const { return fp; }
    const FLAGLIST& Flags() const { return flags; }
    const char* ScriptName() const;

    // Longest path or text a fixed field holds, without its terminator.
    static constexpr std::size_t field_size = 260;

private:
    friend class ScriptDebugger;

    int FindFunction(const char* name);
    keys EvalToken();
    bool ExecuteLine(keys key);
    int GetString();
    int IgnoreComments();
    int CharCheck(char c);
    int ParseError(const char* text, const char* detail, int line);
    // Says what failed and asks whether to go on: 1 to go on; 0 with the script stopped.
    int FileError(const char* format, const char* a, const char* b);
    int EvaluateParameter(char* out);

    int DoCopy();
    int DoCopyDir();
    int DoDelete();
    int DoMkDir();
    int DoRmDir();
    int DoLaunch();
    int DoMessage();
    int DoQuestion();
    int DoReplaceString();
    int DoChoice();
    int DoCall();
    int DoWait();
    int DoDebug();
    int DoSet();
    int DoIf();
    int DoStealth();
    int DoInstall();
    int DoRunGSS();
    int DoSetDir(int which);

    // Reads the next token into the token text; a token that does not fit stops the script.
    int NextToken();
    // Reads a quoted string argument: a double quote, then the string.
    int QuotedArgument();
    // folder + "\" + name into out; a result longer than a field stops the script.
    int JoinPath(std::string& out, const char* folder, const char* name);
    // Copies text into a fixed field; text that does not fit stops the script.
    int SetField(char* field, const std::string& text, const char* what);
    // Refuses an empty destination or a drive root as the target of a destructive command;
    // the message names shown, or the target when shown is empty.
    int CheckTarget(const std::string& target, const char* command, const std::string& shown = std::string());
    // Reads the quoted file, section and key, and the key's value from that ini file
    // (relative to the destination), cut to what a field holds; a section name that does not
    // fit section_size stops the script.
    int ReadIniArgument(std::string& value, std::size_t section_size = field_size);
    // A quoted text, or INI and the key's value; anything else stops the script.
    int ReadTextOrIni(std::string& text);
    // The function of the true answer and, unless ")" follows, the one of the false answer;
    // names that do not fit a field of field_size stop the script.
    int ReadBranches(std::string& first, std::string& second, bool& has_second, std::size_t field_size);

    SEQFILE fp;
    FLAGLIST flags;
    char source[field_size];
    char dest[field_size];
    char initial_source[field_size];
    char initial_dest[field_size];
    char work[field_size];
    HWND owner;
    char token[field_size];
    int stopped;
    WaitBox* wait_box;
    // Not part of the run's state a script sees: the path given, for messages when the
    // search found nothing, and the depth of nested function calls.
    char given_path[field_size];
    int call_depth;
};

// Runs one script: the entry point programs find by name.
extern "C" SCRIPT_API void __cdecl RunGSS(HWND owner, const char* script_path, int catalogs);
