#pragma once
// A bar of picture buttons laid out by an XML layout ("layout.xml" of the language's images
// folder): each button has its own rectangle and three pictures (standard, pushed, rollover),
// and a click opens its link, posts its command number to the command window, or both.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class XMLElement;

class CButtonBar {
public:
    enum state : int { standard = 0, pushed = 1, rollover = 2 };

    struct Button {
        int state = standard;
        int command = 0;
        std::string link;
        HBITMAP pictures[3] = {nullptr, nullptr, nullptr};  // standard, pushed, rollover
        int x = 0, y = 0, width = 0, height = 0;
    };

    CButtonBar() = default;
    ~CButtonBar() { FreeImages(); }
    CButtonBar(const CButtonBar&) = delete;
    CButtonBar& operator=(const CButtonBar&) = delete;

    // Builds the buttons of the document's "layout" element and the bar window in the parent,
    // placed as by Layout in the parent's client area. Picture files are plain names of files
    // in the images folder (the layout's own folder), read as data only. Without a "layout"
    // element there is no bar window and no button.
    void Create(HWND parent, HWND command_window, HINSTANCE instance, XMLElement* document, const std::string& images_folder);
    // Centres the bar in the rectangle, cut to it and never above or left of it.
    void Layout(const RECT& area);
    // Deletes the buttons and their pictures, the bar window and the window class this bar
    // registered.
    void FreeImages();

    HWND Window() const { return window_; }
    const std::vector<Button>& Buttons() const { return buttons_; }
    // The index of the button under the mouse or being pressed; -1 for none.
    int Current() const { return current_; }

private:
    friend LRESULT CALLBACK ButtonBarProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    int hit(int x, int y) const;
    void set_state(int index, int state);
    void load_picture(Button& button, int state, XMLElement* picture) const;

    std::vector<Button> buttons_;
    bool class_registered_ = false;
    int current_ = -1;
    HINSTANCE instance_ = nullptr;
    HWND parent_ = nullptr;
    HWND command_window_ = nullptr;
    HWND window_ = nullptr;
    std::string images_folder_;
};

LRESULT CALLBACK ButtonBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

namespace tdr {
namespace gui {
namespace detail {
// Where a quick image's icon comes from: "resource N", "file PATH", "type .EXT" or "logo".
std::string quick_image_icon_source(const std::string& icon_text);
// The buttons' links go through here; null restores the common opener (web addresses and
// documents only). Tests record them.
using link_opener = void (*)(const std::string& link);
void set_button_bar_opener(link_opener opener);
} // namespace detail
} // namespace gui
} // namespace tdr
