#include "tdr/utility/shell.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {

bool starts_with_nocase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) !=
                                    std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Files the shell may open: documents, drawings and pictures, never anything it would run.
bool is_document(const std::string& path)
{
    static const std::set<std::string> document_types = {
        ".pdf", ".doc", ".docx", ".rtf", ".txt", ".xls", ".xlsx", ".csv", ".ppt", ".pptx", ".odt", ".ods", ".odp",
        ".htm", ".html", ".mht", ".mhtml", ".chm", ".xps", ".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tif", ".tiff",
        ".dwg", ".dxf", ".dwf", ".mp4", ".avi", ".wmv"};
    return document_types.count(lower(std::filesystem::path(path).extension().string())) > 0;
}

bool exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec) && !ec;
}

} // namespace

bool IsWebAddress(const std::string& text)
{
    for (const char* prefix : {"http://", "https://", "ftp://", "www."})
        if (starts_with_nocase(text, prefix)) return true;
    return false;
}

bool IsOpenableTarget(const std::string& text)
{
    if (text.size() <= 4) return false;
    if (IsWebAddress(text)) return true;
    return exists(text);
}

std::string tdr::utility::detail::shell_open_target(const std::string& text)
{
    if (starts_with_nocase(text, "http://") || starts_with_nocase(text, "https://")) return text;
    if (starts_with_nocase(text, "www.")) return "http://" + text;
    if (IsWebAddress(text)) return {};
    std::error_code ec;
    if (is_document(text) && std::filesystem::is_regular_file(std::filesystem::path(text), ec)) return text;
    return {};
}

void OpenDocument(const std::string& text)
{
    const std::string target = tdr::utility::detail::shell_open_target(text);
    if (target.empty()) return;
    ShellExecuteA(GetDesktopWindow(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
