/*
 * Ties dialog items to C++ objects and turns their window messages into signals. initialise stores
 * the owning dialog and calls attach, which replaces the item's window procedure by
 * control_procedure and enters the wrapper in a registry keyed by window handle. Messages then go
 * through the registry to the wrapper's window_procedure and on to the previous procedure. Combo
 * boxes and buttons also add handlers to the dialog, because Windows sends their WM_COMMAND
 * notifications to the parent.
 */
#include "tdr/gui/controls.h"

#include "tdr/gui/dialog.h"
#include "boundary.h"

#include <tdr/utility/logging.h>

#include <map>
#include <vector>

namespace tdr {
namespace gui {

namespace {

// Every subclassed child, by its window handle.
std::map<HWND, Win32Control*>& registry()
{
    // The map has no lock and holds plain pointers, so wrappers should be attached, used and
    // destroyed on the thread of their windows. Each destructor removes its own entry.
    static std::map<HWND, Win32Control*> controls;
    return controls;
}

// Runs the slots inside guarded and ignores its result.
template <class Signal, class Argument>
void fire(Signal& signal, Argument& argument)
{
    guarded("control signal", [&] { signal(argument); });
}

} // namespace

Control::~Control() = default;

void Control::enable()
{
    fire(enabled_, *this);
}

void Control::disable()
{
    fire(disabled_, *this);
}

void Control::initialise(const std::shared_ptr<Dialog>& owner)
{
    // Stored first because attach asks owner() for the dialog. attached_ fires last, and it does
    // so even when attach found no window.
    owner_ = owner;
    attach();
    fire(attached_, *this);
}

Win32Control::Win32Control(int id) : id_(id) {}

// Leaves the wrapper detached, with no registry entry, when the dialog is gone, the item does not
// exist or another wrapper already has it.
void Win32Control::attach()
{
    const std::shared_ptr<Dialog> dialog = owner();
    if (!dialog) return;
    const HWND child = GetDlgItem(dialog->get_hwnd(), id_);
    if (child == nullptr) return;
    const auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(child, GWLP_WNDPROC));
    // A second wrapper would save control_procedure as its previous procedure, and passing a
    // message on would then call itself without end.
    if (procedure == control_procedure) {
        utility::log_error("A dialog item is wrapped twice; the second wrapper stays detached.", __FILE__, __LINE__);
        return;
    }
    window_ = child;
    previous_ = procedure;
    SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control_procedure));
    registry()[child] = this;
}

Win32Control::~Win32Control()
{
    // Searched by wrapper, not by handle, so a wrapper that never attached finds no entry and
    // leaves the window to its real owner.
    auto& controls = registry();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        if (it->second != this) continue;
        // The handle may have been freed and reused once the dialog closed: only a window that
        // still runs the wrapper's procedure gets its previous one back.
        if (IsWindow(it->first) &&
            reinterpret_cast<WNDPROC>(GetWindowLongPtrA(it->first, GWLP_WNDPROC)) == control_procedure)
            SetWindowLongPtrA(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        controls.erase(it);
        // The erase has made the iterator invalid, so the loop must not go on.
        break;
    }
}

void Win32Control::enable()
{
    EnableWindow(window_, TRUE);
    Control::enable();
}

void Win32Control::disable()
{
    EnableWindow(window_, FALSE);
    Control::disable();
}

LRESULT Win32Control::window_procedure(UINT message, WPARAM wparam, LPARAM lparam)
{
    // The saved value may be a handle that only CallWindowProcA understands, not a plain address,
    // so it must not be called directly.
    return CallWindowProcA(previous_, window_, message, wparam, lparam);
}

std::string Win32Control::get_text()
{
    if (window_ == nullptr) return {};
    const int length = GetWindowTextLengthA(window_);
    if (length <= 0) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    // The reported length can be larger than the real one, so the string is built from the count
    // actually copied. "abc" needs a buffer of 4, with the terminating null, and gives n = 3.
    const int n = GetWindowTextA(window_, text.data(), length + 1);
    return std::string(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

void Win32Control::set_text(const std::string& text)
{
    SendMessageA(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CALLBACK control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const auto found = registry().find(window);
    if (found == registry().end()) return DefWindowProcA(window, message, wparam, lparam);
    Win32Control* control = found->second;
    LRESULT result = 0;
    guarded("control procedure", [&] { result = control->window_procedure(message, wparam, lparam); });
    return result;
}

EditControl::~EditControl() = default;

// The signals fire before the previous procedure sees the message, which is passed on in every
// case. At key-up the typed character is normally in the text already, so a slot can read it.
LRESULT EditControl::window_procedure(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_KEYUP:
        fire(changed_, *this);
        break;
    case WM_SETFOCUS:
        fire(focus_gained_, *this);
        break;
    case WM_KILLFOCUS:
        fire(focus_lost_, *this);
        break;
    default:
        break;
    }
    return Win32Control::window_procedure(message, wparam, lparam);
}

void EditControl::set_text(const std::string& text)
{
    Win32Control::set_text(text);
    // Setting the text from code brings no key-up, so the change is announced here.
    fire(changed_, *this);
}

StaticControl::~StaticControl() = default;

void StaticControl::attach()
{
    Win32Control::attach();
    // An empty text_ leaves the item's own text in place.
    if (!text_.empty()) set_text(text_);
}

ComboBox::ComboBox(int id) : Win32Control(id), selection_changed_(new boost::signals2::signal<void(ComboBox&)>) {}

ComboBox::~ComboBox() = default;

void ComboBox::attach()
{
    Win32Control::attach();
    const std::shared_ptr<Dialog> dialog = owner();
    if (!dialog) return;
    // Id in the low word, notification code in the high word: id 1001 is 0x03E9, and with
    // CBN_SELCHANGE, 1, the value to match is 0x103E9. The handler keeps this, so the combo box
    // must live as long as the dialog can call it.
    const WPARAM command = MAKEWPARAM(static_cast<WORD>(get_id()), CBN_SELCHANGE);
    dialog->add_handler([command](UINT message, WPARAM wparam, LPARAM) { return message == WM_COMMAND && wparam == command; },
                        [this](UINT, WPARAM, LPARAM) -> INT_PTR {
                            notify_selection_changed();
                            return 0;
                        });
}

int ComboBox::add_string(const std::string& text)
{
    return static_cast<int>(SendMessageA(get_hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::string ComboBox::item_text(int index)
{
    const LRESULT length = SendMessageA(get_hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // Covers an empty item and also CB_ERR, -1, for an index outside the list.
    if (length <= 0) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    const LRESULT n = SendMessageA(get_hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return n > 0 ? std::string(text.data(), static_cast<std::size_t>(n)) : std::string();
}

int ComboBox::current_selection()
{
    // A message to a null window would return 0, which reads as the first item being selected.
    if (get_hwnd() == nullptr) return CB_ERR;
    return static_cast<int>(SendMessageA(get_hwnd(), CB_GETCURSEL, 0, 0));
}

void ComboBox::delete_string(int index)
{
    SendMessageA(get_hwnd(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void ComboBox::set_current_selection(int index)
{
    SendMessageA(get_hwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the signal is fired by hand; the same
    // holds for select_string, even when no item matches.
    notify_selection_changed();
}

void ComboBox::select_string(int start, const std::string& text)
{
    SendMessageA(get_hwnd(), CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text.c_str()));
    notify_selection_changed();
}

void ComboBox::reset_content()
{
    SendMessageA(get_hwnd(), CB_RESETCONTENT, 0, 0);
}

void ComboBox::notify_selection_changed()
{
    fire(*selection_changed_, *this);
}

Button::~Button() = default;

void Button::attach()
{
    Win32Control::attach();
    const std::shared_ptr<Dialog> dialog = owner();
    if (!dialog) return;
    const WORD id = static_cast<WORD>(get_id());
    dialog->add_handler([id](UINT message, WPARAM wparam, LPARAM) { return message == WM_COMMAND && LOWORD(wparam) == id; },
                        [this](UINT, WPARAM, LPARAM) -> INT_PTR { return notify_clicked(); });
}

int Button::notify_clicked()
{
    fire(clicked_, *this);
    return 0;
}

RadioButton::RadioButton(int id) : Button(id)
{
    // A click by the user reaches checked_ through this slot, while check() fires the signal
    // itself because BM_SETCHECK causes no click.
    connect_clicked([this](Button&) { fire(checked_, *this); });
}

RadioButton::~RadioButton() = default;

void RadioButton::check()
{
    SendMessageA(get_hwnd(), BM_SETCHECK, BST_CHECKED, 0);
    fire(checked_, *this);
}

void RadioButton::uncheck()
{
    SendMessageA(get_hwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
    fire(unchecked_, *this);
}

RadioButtonGroup::~RadioButtonGroup() = default;

// Passes the dialog on to the members, so they must not be added to it separately: Button::attach
// would add its handler a second time and each click would fire twice.
void RadioButtonGroup::attach()
{
    const std::shared_ptr<Dialog> dialog = owner();
    for (const auto& member : members_) member->initialise(dialog);
}

// With select set for several members, the last one wins. The choice shows only once update_checks
// runs.
void RadioButtonGroup::add(const std::shared_ptr<RadioButton>& member, bool select)
{
    members_.push_back(member);
    member->connect_clicked([this](Button& button) { member_clicked(button); });
    if (select) selected_ = member;
}

void RadioButtonGroup::add_to(Dialog& dialog)
{
    // shared_from_this requires that a shared_ptr already owns the group. The checks wait for the
    // dialog's initialised signal, as the members have no windows before they are attached.
    dialog.add_control(shared_from_this());
    dialog.connect_initialised([this](Dialog&) { update_checks(); });
}

void RadioButtonGroup::update_checks()
{
    // With nothing selected, selected_ is null, equals no member, and all of them are unchecked.
    for (const auto& member : members_) {
        if (member == selected_)
            member->check();
        else
            member->uncheck();
    }
}

void RadioButtonGroup::member_clicked(Button& member)
{
    const auto clicked = std::dynamic_pointer_cast<RadioButton>(member.shared_from_this());
    // A second click on the selected member changes nothing and fires no selection_. Otherwise,
    // going from A to B, A is unchecked while selected_ still names it, then B is stored and
    // checked, so slots of selection_ already find the new state.
    if (!clicked || clicked == selected_) return;
    if (selected_) selected_->uncheck();
    selected_ = clicked;
    clicked->check();
    fire(selection_, *clicked);
}

} // namespace gui
} // namespace tdr
