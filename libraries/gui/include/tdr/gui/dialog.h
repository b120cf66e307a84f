#pragma once
// The toolkit's modal dialog: a dialog template, the control wrappers that live on it, OK,
// cancel and initialised signals, and a list of (predicate, handler) pairs for WM_COMMAND
// notifications. Dialogs are shared objects that add their controls in their constructors and
// run through DialogWrapper::run_modal.

#include <boost/signals2/connection.hpp>

#include <windows.h>

#include <functional>
#include <memory>

namespace tdr {
namespace gui {

class Control;

class Dialog : public std::enable_shared_from_this<Dialog> {
public:
    using handler = std::function<void(Dialog&)>;
    using message_predicate = std::function<bool(UINT, WPARAM, LPARAM)>;
    using message_handler = std::function<INT_PTR(UINT, WPARAM, LPARAM)>;

    explicit Dialog(int template_id);
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs at WM_INITDIALOG once the controls are attached, before the initialised signal.
    virtual void on_init();
    // IDCANCEL fires cancel and IDOK fires OK (in that order of testing); any other message goes
    // to the first pair whose predicate accepts it. FALSE when nothing took the message.
    virtual INT_PTR handle_message(UINT message, WPARAM wparam, LPARAM lparam);
    virtual ~Dialog();

    // Controls added after the dialog has initialised are never attached.
    void add_control(const std::shared_ptr<Control>& control);
    void add_handler(const message_predicate& predicate, const message_handler& handler);

    boost::signals2::connection connect_ok(const handler& h);
    boost::signals2::connection connect_cancel(const handler& h);
    boost::signals2::connection connect_initialised(const handler& h);
    // Cancel closes with the accepted flag false, OK sets it and closes.
    void connect_default_buttons();

    void set_accepted();
    // Ends the modal run; the one way the toolkit closes a dialog, after OK as well.
    void cancel();

    HWND get_hwnd() const;
    bool accepted() const;
    int template_id() const;

    // The work of WM_INITDIALOG: attaches the controls, registers the window, on_init, then
    // the initialised signal.
    void init_dialog(HWND window);

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

namespace DialogWrapper {

// What travels to the dialog procedure as the creation parameter.
struct handle {
    virtual Dialog* get() = 0;
    virtual ~handle() = default;
};

template <class T>
struct handle_impl;

template <>
struct handle_impl<Dialog*> : handle {
    explicit handle_impl(Dialog* dialog) : dialog_(dialog) {}
    Dialog* get() override { return dialog_; }

private:
    Dialog* dialog_;
};

// Runs the dialog modally from its template in the module; returns the accepted flag, not the
// end code. The dialog must be held by a shared pointer.
bool run_modal(Dialog& dialog, HINSTANCE instance, HWND parent);
inline bool run_modal(const std::shared_ptr<Dialog>& dialog, HINSTANCE instance, HWND parent)
{
    return run_modal(*dialog, instance, parent);
}

INT_PTR CALLBACK dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace DialogWrapper

} // namespace gui
} // namespace tdr
