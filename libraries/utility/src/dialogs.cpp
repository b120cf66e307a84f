#include "tdr/utility/dialogs.h"

#include "tdr/utility/language_source.h"
#include "text_format.h"

#include <cstring>

using tdr::utility::copy_bounded;
using tdr::utility::load_language_text;

namespace {

std::string cut(std::string text, std::size_t length)
{
    if (text.size() > length) text.resize(length);
    return text;
}

std::string message_text(int number, const char* argument)
{
    const std::string arg = argument != nullptr ? argument : "";
    if (number == 0) return arg;
    const std::string text = load_language_text(number);
    if (text.find('%') != std::string::npos) return tdr::utility::substitute_argument(text, arg);
    if (!arg.empty()) return text + " " + arg;
    return text;
}

int text_width(HDC dc, const std::string& text)
{
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

} // namespace

HWND tdr::utility::acting_window(HWND owner)
{
    if (owner == nullptr || !IsWindow(owner) || IsWindowEnabled(owner)) return owner;
    const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    // Top-level windows from the top of the z-order down; tool windows (tool tips, floating
    // tool bars) never own a box.
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(w, nullptr) != thread || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        if ((GetWindowLongPtrA(w, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) != 0) continue;
        return w;
    }
    return owner;
}

std::string tdr::utility::substitute_argument(const std::string& text, const std::string& argument)
{
    return substitute_arguments(text, {argument});
}

std::string tdr::utility::substitute_arguments(const std::string& text, const std::vector<std::string>& arguments)
{
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
            if (text[i + 1] == 's' && next < arguments.size()) {
                result += arguments[next++];
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

int ShowMessageBox(HINSTANCE, const char* caption, HWND owner, int number, UINT style, const char* argument)
{
    // Whole, however long the argument: a message cut short loses its end without a word.
    const std::string message = message_text(number, argument);
    if ((style & 0xF0) == 0) style |= MB_ICONERROR;
    return MessageBoxA(tdr::utility::acting_window(owner), message.c_str(), caption, style);
}

int ShowMessageBoxText(const std::string& caption, HWND owner, int number, UINT style, const char* argument)
{
    return ShowMessageBox(nullptr, caption.c_str(), owner, number, style, argument);
}

char* FormatLanguageTextLen(int number, char* out, std::size_t size, const char* argument)
{
    if (out == nullptr || size == 0) return out;
    const std::string arg = argument != nullptr ? argument : "";
    const std::string text = load_language_text(number);
    if (arg.size() < size)
        copy_bounded(out, size, tdr::utility::substitute_argument(cut(text, size - arg.size() - 1), arg));
    else
        copy_bounded(out, size, text);
    return out;
}

char* FormatLanguageText(HINSTANCE, int number, char* out, std::size_t size, const char* argument)
{
    return FormatLanguageTextLen(number, out, size, argument);
}

char* LoadMultiString(HINSTANCE, char* out, int number, std::size_t size)
{
    if (out == nullptr || size == 0) return out;
    const std::string text = cut(load_language_text(number), size - 1);
    copy_bounded(out, size, text);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (out[i] == '|') out[i] = '\0';
    return out;
}

INT_PTR RunDialogOrReport(HINSTANCE instance, HWND owner, DLGPROC procedure, int template_number, LPARAM parameter)
{
    const HWND acting = tdr::utility::acting_window(owner);
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(template_number), acting, procedure, parameter);
    if (result < 0) ShowMessageBox(instance, "Error!", acting, 453, MB_SYSTEMMODAL, "Dialog");
    return result;
}

HMODULE GetResourceModule(const char* name)
{
    const HMODULE module = GetModuleHandleA(name != nullptr && *name != '\0' ? name : "tarnhost.dll");
    return module != nullptr ? module : GetModuleHandleA(nullptr);
}

void CenterWindow(HWND window, HWND parent)
{
    if (parent == nullptr) parent = GetDesktopWindow();
    RECT box = {0, 0, 0, 0};
    RECT client = {0, 0, 0, 0};
    GetWindowRect(window, &box);
    GetClientRect(parent, &client);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    POINT at = {(client.right - width) / 2, (client.bottom - height) / 2};
    ClientToScreen(parent, &at);
    MoveWindow(window, at.x, at.y, width, height, TRUE);
}

bool IsPointOnDesktop(int x, int y)
{
    // The desktop window has no window region of its own, so its monitors decide.
    const POINT point = {x, y};
    return MonitorFromPoint(point, MONITOR_DEFAULTTONULL) != nullptr;
}

char* FitTextWithEllipsis(HDC dc, int max_width, const char* text, char* out, std::size_t size)
{
    if (out == nullptr || size == 0) return out;
    std::string fitted = cut(text != nullptr ? text : "", size - 1);
    const int dot = text_width(dc, ".");
    const int d = dot - 2;
    if (text_width(dc, fitted) >= max_width) {
        while (fitted.size() > 1 && text_width(dc, fitted) >= max_width) fitted.pop_back();
        if (!fitted.empty() && text_width(dc, fitted) + 2 * d >= max_width) fitted.pop_back();
        // A font whose dot has no width would never fill the space.
        while (dot > 0 && fitted.size() < size - 1 && text_width(dc, fitted) + d < max_width) fitted += '.';
    }
    copy_bounded(out, size, fitted);
    return out;
}
