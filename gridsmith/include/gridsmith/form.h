#pragma once
// A Gridsmith window: a dialog-manager window built in code, with its size and its controls'
// places given in twips as the program's layouts state them.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace gridsmith {

// Pixels for twips at the screen's resolution.
int TwipsToPixels(int twips);
// Twips for pixels, rounded up so that a width in twips holds at least those pixels.
int PixelsToTwips(int pixels);

// A font of the program's layouts; the fonts live as long as the program. A fixed-pitch font
// stays fixed-pitch where the face is missing and another stands in for it, so that padded
// list columns still line up.
HFONT LayoutFont(const std::string& face, double points, bool bold, bool fixed_pitch = false);

class form {
public:
    virtual ~form();
    form(const form&) = delete;
    form& operator=(const form&) = delete;

    // Shows the window and returns once it is closed; the owner is disabled meanwhile.
    INT_PTR ShowModal(HWND owner);
    // Creates the window and shows it; the caller's message loop serves it.
    HWND Create(HWND owner);
    HWND hwnd() const { return hwnd_; }
    // Ends a modal window or destroys a modeless one.
    void Close(INT_PTR result = IDCANCEL);

protected:
    form(std::string caption, int width_twips, int height_twips, DWORD extra_style = 0);

    // The window exists, sized and centred: create the controls.
    virtual void OnLoad() {}
    virtual void OnCommand(int id, int code, HWND control) {}
    // The close box: by default the window closes.
    virtual void OnCloseBox() { Close(IDCANCEL); }
    virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) { return false; }
    // F1 opens this help context; 0 for none.
    virtual int HelpContext() const { return 0; }

    struct twips_rect {
        int left, top, width, height;
    };
    HWND AddControl(const char* window_class, const std::string& text, DWORD style, int id, twips_rect place,
                    HFONT font, DWORD ex_style = 0);
    HWND AddButton(int id, const std::string& caption, twips_rect place, HFONT font);
    HWND AddOption(int id, const std::string& caption, twips_rect place, HFONT font, bool first_of_group);
    HWND AddLabel(int id, const std::string& caption, twips_rect place, HFONT font);
    HWND AddEdit(int id, twips_rect place, HFONT font, DWORD style = 0);
    HWND AddList(int id, twips_rect place, HFONT font, DWORD style);
    HWND AddFrame(int id, const std::string& caption, twips_rect place, HFONT font);

    HWND item(int id) const { return GetDlgItem(hwnd_, id); }
    std::string Text(int id) const;
    void SetText(int id, const std::string& text);
    void Enable(int id, bool on);
    bool Checked(int id) const;
    void Check(int id, bool on);

    // A message box titled with the program's name, or a given title.
    int Message(const std::string& text, UINT flags = MB_OK) const;
    int Message(const std::string& text, const std::string& title, UINT flags) const;

    // "Save changes to <table>?" before an action leaves the open table; Yes runs `save`.
    // stop: the save was refused or failed, so the table stays open and marked changed.
    enum class save_question { go_on, saved, stop };
    save_question AskToSaveChanges(const std::function<void()>& save);

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR dispatch(UINT message, WPARAM wparam, LPARAM lparam);
    std::vector<unsigned char> blank_template() const;

    std::string caption_;
    int width_twips_, height_twips_;
    DWORD extra_style_;
    HWND hwnd_ = nullptr;
    bool modal_ = false;
};

// Text of any window.
std::string WindowText(HWND window);
// Replaces a list box's lines, drawing it once at the end.
void FillList(HWND list, const std::vector<std::string>& lines);
// Text of a list box line; empty for a line that does not exist.
std::string ListText(HWND list, long long index);

// The text input box the file operations ask for names with; empty when cancelled.
std::string InputBox(HWND owner, const std::string& prompt, const std::string& title,
                     const std::string& default_text = "");

}  // namespace gridsmith
