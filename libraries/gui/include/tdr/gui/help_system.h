#pragma once
// The registry of the program's compiled HTML help files. Named help sets ("Basic", "Dialog",
// "Tutorial") each name a help file beside the program and a help window type; a finder picks
// the file actually opened, so that the help file of the user's language is preferred.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class CLanguage;

// Forms the name of a file in a language: "VORTANO.CHM" in German is "VORTANO_Deutsch.CHM".
class LocalizedFileName {
public:
    explicit LocalizedFileName(const CLanguage* language) : language_(language) {}
    // "_" and the language's display name inserted before the file name's last "."; a name
    // without an extension gets them at its end.
    std::string LocalizedName(const std::string& name, int langid) const;
    std::string LocalizedNameCurrent(const std::string& name) const;
    // For the language stored under "LANGUAGE" in that section of the user ini file.
    std::string LocalizedNameFromSetting(const std::string& name, const std::string& section) const;

private:
    const CLanguage* language_;
};

class HelpFileFinder {
public:
    virtual ~HelpFileFinder() = default;
    // The file to open for the registered one; the base opens that one.
    virtual std::string find(std::string name) const { return name; }
    virtual std::unique_ptr<HelpFileFinder> clone() const { return std::unique_ptr<HelpFileFinder>(new HelpFileFinder); }
};

// Prefers the file of the language's current language, then the English one, then the file
// as registered.
class LocalizedHelpFileFinder : public HelpFileFinder {
public:
    explicit LocalizedHelpFileFinder(const CLanguage* language) : name_(language), language_(language) {}
    std::string find(std::string name) const override;
    std::unique_ptr<HelpFileFinder> clone() const override
    {
        return std::unique_ptr<HelpFileFinder>(new LocalizedHelpFileFinder(language_));
    }

private:
    LocalizedFileName name_;
    const CLanguage* language_;
};

struct HelpSet {
    // A file name without a folder is taken from beside the program, by full path: a help file
    // can run script, so one planted in the current folder or on the PATH must never open.
    HelpSet(const std::string& name, const std::string& file, std::shared_ptr<const HelpFileFinder> finder,
            const std::string& window);
    HelpSet(const HelpSet& other);
    HelpSet& operator=(const HelpSet& other);
    // Sets the set up again; the finder stays.
    void Reset(const std::string& set_name, const std::string& file_name, const std::string& window_type);

    std::string name;
    std::string file;
    std::shared_ptr<const HelpFileFinder> finder;
    std::string window;
    // The file the finder chose at the last display; empty before.
    std::string resolved_file;
};

class CHelpSystem {
public:
    CHelpSystem();
    // The last registry to go closes every help window.
    ~CHelpSystem();
    CHelpSystem(const CHelpSystem&) = delete;
    CHelpSystem& operator=(const CHelpSystem&) = delete;

    void SetOwner(HWND owner) { owner_ = owner; }
    // A set of the same name (compared ignoring case) is replaced, otherwise the set is added.
    void Register(const char* name, const char* file, std::unique_ptr<HelpFileFinder> finder, const char* window);
    void Register(const char* name, const char* file, const char* window);

    // Each returns the help window, null on failure (which the error box then reports). A
    // name that was never registered uses the first set.
    HWND ShowContents(const char* name);
    HWND Search(const char* name, const char* query);
    HWND ShowContext(const char* name, int context);

    // Shows the error box when errors are shown and the call failed (failed == 0).
    void ShowError(INT_PTR failed, const char* action, const char* file, const char* text, int parameter) const;

    const std::vector<HelpSet>& Sets() const { return sets_; }
    const std::string& LastSet() const { return last_set_; }

private:
    // Closes the help windows when another set than the last one is used, then gives the set
    // with its file resolved.
    HelpSet& choose(const char* name);

    bool show_errors_ = true;
    HWND owner_ = nullptr;
    std::vector<HelpSet> sets_;
    std::string last_set_;
};

namespace tdr {
namespace gui {
namespace detail {
// Where the help registry's calls to HTML Help and its pauses go; tests record them. Null
// arguments restore the real ones.
using html_help_function = HWND(WINAPI*)(HWND owner, const char* file, UINT command, DWORD_PTR data);
using sleep_function = void (*)(unsigned milliseconds);
void set_help_platform(html_help_function html_help, sleep_function pause);
} // namespace detail
} // namespace gui
} // namespace tdr
