#include "paths.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace script_paths {

bool IsAbsolute(const std::string& path)
{
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return true;
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

bool IsEmptyOrRoot(const std::string& path)
{
    if (path.empty()) return true;
    // A bare drive is what a destination of "X:" joined to nothing means: its root.
    if (path.size() == 2 && path[1] == ':') return true;
    std::vector<char> full(32768);
    const DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return true;
    std::string p(full.data(), n);
    while (!p.empty() && (p.back() == '\\' || p.back() == '/')) p.pop_back();
    if (p.empty()) return true;
    if (p.size() == 2 && p[1] == ':') return true;
    if (p.size() > 2 && p[0] == '\\' && p[1] == '\\') {
        // \\server\share is the root of a share; \\?\ and \\.\ forms count by their own parts.
        int separators = 0;
        for (std::size_t i = 2; i < p.size(); ++i)
            if (p[i] == '\\') ++separators;
        return separators <= 1;
    }
    return false;
}

std::string FolderPart(const std::string& path)
{
    const auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string LastComponent(const std::string& path)
{
    const auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string QuoteArgument(const std::string& argument)
{
    // Backslashes count only before a quote: double those, escape the quote itself.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

} // namespace script_paths
