#pragma once
// The data of the About dialog: a title, a picture, a build line and up to 50 lines that
// describe files (path with icon, and version or date) or are plain texts, and its dialog, in
// which a double-clicked line opens its file.

#include <windows.h>

#include <array>
#include <string>

class CLanguage;

class CAboutBox {
public:
    static constexpr int max_lines = 50;

    // The title is language text 200 with the product title in its place; the picture is loaded
    // from the file (none when it does not load). The language translates the dialog first
    // (may be null).
    CAboutBox(HINSTANCE instance, const char* product_title, const char* picture_path, int dialog_id,
              const CLanguage* language);
    ~CAboutBox();
    CAboutBox(const CAboutBox&) = delete;
    CAboutBox& operator=(const CAboutBox&) = delete;

    void SetBuildText(const char* text);
    // The next free line; nothing when all 50 are used.
    void AddTextLine(const char* text);
    // A text with a tab is kept as it is (the part after the tab in the right column). Otherwise
    // the name is looked for along the search path (".exe" when it has no extension): found, the
    // line is its full path with its icon and, in the right column, its version or date; not
    // found, language text 475 with the name.
    void AddFileLine(const char* name);
    INT_PTR DoModal(HWND owner);

    const std::string& Title() const { return title_; }
    const std::string& BuildText() const { return build_; }
    int LineCount() const;
    const std::string& Line(int index) const { return lines_[static_cast<std::size_t>(index)].text; }
    HICON LineIcon(int index) const { return lines_[static_cast<std::size_t>(index)].icon; }
    HBITMAP Picture() const { return picture_; }

private:
    struct line {
        std::string text;
        HICON icon = nullptr;
        bool used = false;
    };
    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
    line* free_line();

    int dialog_id_;
    std::string title_;
    std::string build_;
    HBITMAP picture_ = nullptr;
    const CLanguage* language_;
    std::array<line, max_lines> lines_;
};
