/*
 * Decides what may be handed to the Windows shell and opens it. Each opening function first turns
 * the caller's text into a target, which is empty when the text is refused, and shell_open then
 * launches the target or logs the refusal. Documents and settings files have separate target rules
 * but share that last step. The address tests differ in strictness: one looks just at the prefix,
 * the other also at the host and at control characters.
 */
#include "tdr/utility/shell.h"

#include "tdr/utility/dialogs.h"
#include "tdr/utility/logging.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {

// A text shorter than the prefix doesn't match. The casts keep bytes above 127 from reaching
// toupper as negative numbers.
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
    // Entries must be lower case with their dot, because the extension is lowered before the
    // lookup: "Plan.DWG" is found as ".dwg". Just the last extension counts, so "a.pdf.exe" is
    // refused.
    static const std::set<std::string> document_types = {
        ".pdf", ".doc", ".docx", ".rtf", ".txt", ".xls", ".xlsx", ".csv", ".ppt", ".pptx", ".odt", ".ods", ".odp",
        ".htm", ".html", ".mht", ".mhtml", ".chm", ".xps", ".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tif", ".tiff",
        ".dwg", ".dxf", ".dwf", ".mp4", ".avi", ".wmv"};
    return document_types.count(lower(std::filesystem::path(path).extension().string())) > 0;
}

bool exists(const std::string& path)
{
    // The error_code form doesn't throw for a path that can't be examined; such a path counts as
    // missing.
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

bool IsHttpAddress(const std::string& text)
{
    std::size_t host = 0;
    if (starts_with_nocase(text, "http://"))
        host = 7;
    else if (starts_with_nocase(text, "https://"))
        host = 8;
    else
        return false;
    if (host == text.size() || text[host] == '/' || text[host] == '\\') return false;
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool IsOpenableTarget(const std::string& text)
{
    if (text.size() <= 4) return false;
    if (IsWebAddress(text)) return true;
    return exists(text);
}

std::string tdr::utility::detail::shell_open_target(const std::string& text)
{
    if (IsHttpAddress(text)) return text;
    if (starts_with_nocase(text, "www.")) {
        const std::string address = "http://" + text;
        return IsHttpAddress(address) ? address : std::string();
    }
    // Stops ftp addresses and http addresses without a host before they are tried as file paths.
    if (IsWebAddress(text)) return {};
    std::error_code ec;
    // The regular-file test refuses a folder that happens to be named like a document.
    if (is_document(text) && std::filesystem::is_regular_file(std::filesystem::path(text), ec)) return text;
    return {};
}

// The ".ini" type isn't among the document types, so settings files open through this rule and not
// through OpenDocument.
std::string tdr::utility::detail::settings_file_target(const std::string& ini_path)
{
    std::error_code ec;
    if (lower(std::filesystem::path(ini_path).extension().string()) != ".ini") return {};
    if (!std::filesystem::is_regular_file(std::filesystem::path(ini_path), ec)) return {};
    return ini_path;
}

namespace {

// The text is used for the log entry alone; what gets opened is the target.
bool shell_open(const std::string& text, const std::string& target)
{
    if (target.empty()) {
        tdr::utility::log_error("Not opened, neither a web address nor an existing document: " + text, __FILE__,
                                __LINE__);
        return false;
    }
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteA(GetDesktopWindow(), "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // The shell answers 32 or less when it could not open the target.
    if (answer > 32) return true;
    tdr::utility::log_error("The shell could not open " + target + " (" + std::to_string(answer) + ")", __FILE__,
                            __LINE__);
    return false;
}

} // namespace

bool OpenDocument(const std::string& text)
{
    return shell_open(text, tdr::utility::detail::shell_open_target(text));
}

// Adds a warning box for the user to the log entry that OpenDocument has already written.
bool OpenCatalogDocument(HWND owner, const std::string& caption, const std::string& text)
{
    if (OpenDocument(text)) return true;
    ShowMessageBox(nullptr, caption.c_str(), owner, 311, MB_OK | MB_ICONWARNING, text.c_str());
    return false;
}

bool OpenSettingsFile(const std::string& ini_path)
{
    return shell_open(ini_path, tdr::utility::detail::settings_file_target(ini_path));
}
