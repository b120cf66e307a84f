// Call, If, Set, Stealth, Install, RunGSS and ReplaceString.
#include <tdr/script/gss.h>

#include "file_commands.h"

#include <tdr/utility/ini_file.h>
#include <tdr/utility/text_utils.h>

#include <cstring>
#include <strings.h>
#include <vector>

namespace {
// Fields of the function names of If and of the section of its INI condition.
constexpr std::size_t function_field = 60;
constexpr std::size_t section_field = 20;

// The stored value with "%s" standing for the new value and "%%" for a percent sign.
std::string fill_pattern(const std::string& pattern, const std::string& value)
{
    return tdr::utility::substitute_markers(pattern, {value}, true, true);
}

} // namespace

// Reads one or two function names up to the field size. With a single name the closing parenthesis
// has already been consumed here as the token that ended the list, so has_second also tells the
// caller whether that parenthesis is still to be read.
int GSS::ReadBranches(std::string& first, std::string& second, bool& has_second, std::size_t size)
{
    NextToken();
    if (stopped) return 0;
    // The size counts the terminator: with 60, a name of 59 characters passes and one of 60 is
    // refused.
    if (std::strlen(token) >= size) return ParseError("Function name too long:", token, fp.GetLineNumber());
    first = token;
    NextToken();
    if (stopped) return 0;
    has_second = std::strcmp(token, ")") != 0;
    if (!has_second) return 1;
    if (std::strlen(token) >= size) return ParseError("Function name too long:", token, fp.GetLineNumber());
    second = token;
    return 1;
}

int GSS::ReadTextOrIni(std::string& text)
{
    NextToken();
    if (stopped) return 0;
    if (std::strcmp(token, "\"") == 0) {
        if (!GetString()) return 0;
        text = token;
        return 1;
    }
    if (strcasecmp(token, "INI") == 0) return ReadIniArgument(text);
    return ParseError("String or INI keyword expected.", token, fp.GetLineNumber());
}

int GSS::DoCall()
{
    if (!CharCheck('(')) return 0;
    NextToken();
    if (stopped) return 0;
    // The name is copied because running the function overwrites token with each word it reads.
    const std::string name = token;
    // Read puts the file position back after the function has run, so the next token is the
    // parenthesis that closes this Call.
    Read(name.c_str());
    return CharCheck(')');
}

int GSS::DoIf()
{
    if (!CharCheck('(')) return 0;
    NextToken();
    if (stopped) return 0;
    bool condition = false;
    if (std::strcmp(token, "\"") == 0) {
        std::string path;
        if (!GetString() || !JoinPath(path, source, token)) return 0;
        // A quoted condition is a path or pattern below the source folder and holds when something
        // matches it.
        condition = AnyFileMatches(path);
    } else if (strcasecmp(token, "INI") == 0) {
        std::string value;
        if (!ReadIniArgument(value, section_field) || !QuotedArgument()) return 0;
        // The INI value sits in its own string because the quoted text it is compared with arrives
        // in token.
        condition = strcasecmp(value.c_str(), token) == 0;
    } else {
        condition = flags.Get(token) != 0;
    }

    std::string then_function, else_function;
    bool has_else = false;
    // Both names are read before either function runs, so the position that Read saves and
    // restores lies behind them and the branch not taken is never mistaken for a command.
    if (!ReadBranches(then_function, else_function, has_else, function_field)) return 0;
    if (condition)
        Read(then_function.c_str());
    else if (has_else)
        Read(else_function.c_str());
    return has_else ? CharCheck(')') : 1;
}

int GSS::DoSet()
{
    if (!CharCheck('(')) return 0;
    NextToken();
    if (stopped) return 0;
    const std::string name = token;
    NextToken();
    if (stopped) return 0;
    int value;
    if (strcasecmp(token, "TRUE") == 0)
        value = 1;
    else if (strcasecmp(token, "FALSE") == 0)
        value = 0;
    else
        return ParseError("Value must be TRUE or FALSE.", token, fp.GetLineNumber());
    if (name.size() >= FLAGLIST::name_size) return ParseError("Flag name too long:", name.c_str(), fp.GetLineNumber());
    // The table being full matters only for a new name; an existing flag can still change its
    // value.
    if (!flags.Has(name.c_str()) && flags.Full()) return ParseError("Too many flags:", name.c_str(), fp.GetLineNumber());
    flags.Set(name.c_str(), value);
    return CharCheck(')');
}

int GSS::DoStealth()
{
    return CharCheck('(') && CharCheck(')');
}

int GSS::DoInstall()
{
    return CharCheck('(') && QuotedArgument() && QuotedArgument() && CharCheck(')');
}

int GSS::DoRunGSS()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    std::string path;
    if (!JoinPath(path, source, token)) return 0;
    // The other script runs in an interpreter of its own and returns no result, so an error that
    // ends it does not stop this script.
    RunGSS(nullptr, path.c_str(), 1);
    return CharCheck(')');
}

int GSS::DoReplaceString()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    std::string ini;
    if (!JoinPath(ini, dest, token)) return 0;
    if (!QuotedArgument()) return 0;
    // Copied at once, since the key or keyword read next replaces token.
    const std::string section = token;

    NextToken();
    if (stopped) return 0;
    std::vector<std::string> keys;
    if (std::strcmp(token, "\"") == 0) {
        if (!GetString()) return 0;
        keys.emplace_back(token);
    } else if (strcasecmp(token, "ALL") == 0) {
        // The key names are collected before the first write, so the loop works on a fixed list.
        keys = tdr::utility::ini::keys(section.c_str(), ini.c_str());
    } else {
        return ParseError("Unknown ReplaceString keyword (must be ALL, INI, or a string):", token, fp.GetLineNumber());
    }

    char value[field_size];
    // The new value is read once, ahead of the loop, and serves every key.
    EvaluateParameter(value);
    if (stopped) return 0;
    for (const auto& key : keys) {
        const std::string present = tdr::utility::ini::read(section.c_str(), key.c_str(), ini.c_str());
        // The text already in the file decides: "%s\data" with the value "C:\app" becomes
        // "C:\app\data", while an entry without a percent sign is replaced as a whole.
        const std::string written =
            present.find('%') != std::string::npos ? fill_pattern(present, value) : std::string(value);
        // A file that cannot be written (its folder missing, read-only, a full disk) is
        // reported once; the user decides whether the script goes on.
        if (!tdr::utility::ini::write(section.c_str(), key.c_str(), written.c_str(), ini.c_str())) {
            if (!FileError("Error writing %s", ini.c_str(), nullptr)) return 0;
            break;
        }
    }
    return CharCheck(')');
}
