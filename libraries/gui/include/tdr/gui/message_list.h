#pragma once
// A list of message texts (a pump result's warnings, for example) that can be shown in a modal
// dialog with OK, Help and "Save List...", which writes the list as a text file.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHelpSystem;
class CLanguage;

// The dialog template and icon the list dialog uses (libraries/gui/resources).
constexpr int IDD_MESSAGE_LIST = 1000;
constexpr int IDI_MESSAGE_LIST = 5;
constexpr int IDC_MESSAGE_LABEL = 1001;
constexpr int IDC_MESSAGE_LIST = 1002;
constexpr int IDC_MESSAGE_SAVE = 1003;
constexpr int IDC_MESSAGE_HELP = 6;

class MessageListDialog {
public:
    // label: language text above the list (0: text 701); help context: topic of the "Dialog"
    // help set (0 hides Help), kept only with a registry; folder: where Save List starts. The
    // module is not used: the dialog comes from the program's resources.
    MessageListDialog(HINSTANCE module, int label, int help_context, CHelpSystem* help, const char* folder);

    // The argument takes the place of the text's "%s" as it is; without an argument the text is
    // kept as it is.
    void AddText(const char* text, const char* argument);
    // The same with language text `number` (language null: the process-wide one).
    void AddMessage(int number, const char* argument, const CLanguage* language = nullptr);
    void Clear() { messages_.clear(); }
    // Null when the index is not below the count.
    const char* GetItem(std::size_t index) const;
    std::vector<std::string> GetMessages() const { return messages_; }
    std::size_t Count() const { return messages_.size(); }
    // Every message followed by the separator, cut to size - 1; true when all of it fitted.
    bool Join(char* out, std::size_t size, char separator) const;
    void SetHelpRegistry(CHelpSystem* help) { help_ = help; }

    // Runs the dialog on this list; with no messages shows nothing and returns 0.
    INT_PTR Show(HWND owner);
    // Asks for a file and writes every message and CR LF to it. A failed write is reported.
    // False when cancelled or failed.
    bool SaveList(HWND owner);
    void ShowHelpButton(HWND dialog) const;
    int OnHelp() const;

private:
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    void init(HWND dialog);

    std::vector<std::string> messages_;
    int label_;
    int help_context_ = 0;
    CHelpSystem* help_ = nullptr;
    std::string folder_;
};

// The number of warning bits set in a result's flag word.
int CountFlagGroups(std::uint32_t flags);
bool HasNoWarnings(std::uint32_t flags);
