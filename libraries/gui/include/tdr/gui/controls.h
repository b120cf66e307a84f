#pragma once
// Wrappers of the child controls that Windows creates from a dialog template. A wrapper is made
// with its item number before the dialog exists, added to its Dialog, and bound to the real
// child when the dialog initialises; from then on it reports what the user does through signals.

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace gui {

class Dialog;

class Control : public std::enable_shared_from_this<Control> {
public:
    using handler = std::function<void(Control&)>;

    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void attach() = 0;
    virtual ~Control();
    virtual void enable();
    virtual void disable();

    // Sets the owner, attaches, then fires the attached signal.
    void initialise(const std::shared_ptr<Dialog>& owner);
    std::shared_ptr<Dialog> owner() const { return owner_.lock(); }

    boost::signals2::connection connect_attached(const handler& h) { return attached_.connect(h); }
    boost::signals2::connection connect_enabled(const handler& h) { return enabled_.connect(h); }
    boost::signals2::connection connect_disabled(const handler& h) { return disabled_.connect(h); }

private:
    std::weak_ptr<Dialog> owner_;
    boost::signals2::signal<void(Control&)> attached_;
    boost::signals2::signal<void(Control&)> enabled_;
    boost::signals2::signal<void(Control&)> disabled_;
};

// A wrapper of one child window, which it subclasses while attached.
class Win32Control : public Control {
public:
    explicit Win32Control(int id);
    // Finds the child and subclasses it. Without such a child the wrapper stays detached; a
    // child that a wrapper has subclassed already is refused, since subclassing it again would
    // make the procedure its own predecessor.
    void attach() override;
    ~Win32Control() override;
    void enable() override;
    void disable() override;
    // Messages of the subclassed child; the base passes them on to the previous procedure.
    virtual LRESULT window_procedure(UINT message, WPARAM wparam, LPARAM lparam);
    virtual std::string get_text();
    virtual void set_text(const std::string& text);

    int get_id() const { return id_; }
    HWND get_hwnd() const { return window_; }

private:
    int id_;
    HWND window_ = nullptr;
    WNDPROC previous_ = nullptr;
};

// The procedure that every subclassed child gets: it calls its wrapper's window_procedure.
LRESULT CALLBACK control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class EditControl : public Win32Control {
public:
    using handler = std::function<void(EditControl&)>;
    explicit EditControl(int id) : Win32Control(id) {}
    ~EditControl() override;
    // Every released key fires changed; focus changes fire focus-gained and focus-lost. The
    // signal fires before the edit itself sees the message.
    LRESULT window_procedure(UINT message, WPARAM wparam, LPARAM lparam) override;
    // Sets the text, then fires changed.
    void set_text(const std::string& text) override;

    boost::signals2::connection connect_changed(const handler& h) { return changed_.connect(h); }
    boost::signals2::connection connect_focus_lost(const handler& h) { return focus_lost_.connect(h); }
    boost::signals2::connection connect_focus_gained(const handler& h) { return focus_gained_.connect(h); }

private:
    boost::signals2::signal<void(EditControl&)> changed_;
    boost::signals2::signal<void(EditControl&)> focus_lost_;
    boost::signals2::signal<void(EditControl&)> focus_gained_;
};

// A static text; a text given before the dialog opens replaces the template's, an empty one
// keeps it.
class StaticControl : public Win32Control {
public:
    explicit StaticControl(int id) : Win32Control(id) {}
    ~StaticControl() override;
    void attach() override;
    void set_initial_text(const std::string& text) { text_ = text; }

private:
    std::string text_;
};

class ComboBox : public Win32Control {
public:
    using handler = std::function<void(ComboBox&)>;
    explicit ComboBox(int id);
    ~ComboBox() override;
    // Fires selection-changed for CBN_SELCHANGE of its own item number only.
    void attach() override;

    int add_string(const std::string& text);
    std::string item_text(int index);
    int current_selection();
    void delete_string(int index);
    // Selects, then fires selection-changed.
    void set_current_selection(int index);
    // Selects the first item from start on (-1: the whole list) that begins with the text,
    // then fires selection-changed whether or not one matched.
    void select_string(int start, const std::string& text);
    void reset_content();
    void notify_selection_changed();

    boost::signals2::connection connect_selection_changed(const handler& h) { return selection_changed_->connect(h); }

private:
    std::unique_ptr<boost::signals2::signal<void(ComboBox&)>> selection_changed_;
};

class Button : public Win32Control {
public:
    using handler = std::function<void(Button&)>;
    explicit Button(int id) : Win32Control(id) {}
    ~Button() override;
    // Fires clicked for every command of its item number, whatever the notification. OK and
    // Cancel never get here: the dialog takes those first.
    void attach() override;
    int notify_clicked();

    boost::signals2::connection connect_clicked(const handler& h) { return clicked_.connect(h); }

private:
    boost::signals2::signal<void(Button&)> clicked_;
};

class RadioButton : public Button {
public:
    using handler = std::function<void(RadioButton&)>;
    // A click fires checked as well.
    explicit RadioButton(int id);
    ~RadioButton() override;
    void check();
    void uncheck();

    boost::signals2::connection connect_checked(const handler& h) { return checked_.connect(h); }
    boost::signals2::connection connect_unchecked(const handler& h) { return unchecked_.connect(h); }

private:
    boost::signals2::signal<void(RadioButton&)> checked_;
    boost::signals2::signal<void(RadioButton&)> unchecked_;
};

// Radio buttons of which one is selected. A click on a new member fires, in order: clicked,
// checked (the member's own), unchecked of the previous member, checked, then selection.
class RadioButtonGroup : public Control {
public:
    using handler = std::function<void(RadioButton&)>;
    RadioButtonGroup() = default;
    ~RadioButtonGroup() override;
    // Initialises every member with the group's owner.
    void attach() override;

    // With select the member becomes the selected one; nothing is sent to the window.
    void add(const std::shared_ptr<RadioButton>& member, bool select = false);
    // Adds the group to the dialog; its check marks are set when the dialog has initialised.
    void add_to(Dialog& dialog);
    std::shared_ptr<RadioButton> selected() const { return selected_; }
    // Checks the selected member and unchecks the others, in member order.
    void update_checks();
    void member_clicked(Button& member);

    boost::signals2::connection connect_selection(const handler& h) { return selection_.connect(h); }

private:
    boost::signals2::signal<void(RadioButton&)> selection_;
    std::vector<std::shared_ptr<RadioButton>> members_;
    std::shared_ptr<RadioButton> selected_;
};

} // namespace gui
} // namespace tdr
