#pragma once
// The boxes through which a script run talks to the user, all captioned "Installation".

#include <string>

namespace script_ui {

// Script error: error icon, OK.
void ShowError(const std::string& text);
// Warning icon, Yes and No; false only for No.
bool AskContinue(const std::string& text);
// Information icon, OK.
void ShowInfo(const std::string& text);
// Warning icon, Yes and No; true for Yes.
bool AskYesNo(const std::string& text);

} // namespace script_ui
