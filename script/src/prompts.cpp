#include "prompts.h"

#include <windows.h>

namespace script_ui {
namespace {
constexpr const char* caption = "Installation";
}

void ShowError(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), caption, MB_ICONERROR | MB_OK);
}

bool AskContinue(const std::string& text)
{
    return MessageBoxA(nullptr, text.c_str(), caption, MB_ICONWARNING | MB_YESNO) != IDNO;
}

void ShowInfo(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), caption, MB_ICONINFORMATION | MB_OK);
}

bool AskYesNo(const std::string& text)
{
    return MessageBoxA(nullptr, text.c_str(), caption, MB_ICONWARNING | MB_YESNO) == IDYES;
}

} // namespace script_ui
