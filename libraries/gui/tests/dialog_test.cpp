// The control wrappers and the dialog object, driven on a test dialog with the messages that
// a user's clicks and keys send.
#include <tdr/gui/controls.h>
#include <tdr/gui/dialog.h>

#include "resources/toolkit_ids.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dialog_test {

using namespace tdr::gui;
using namespace toolkit_test;

namespace {

// The test dialog, recording the commands that reach it before the toolkit handles them.
class recording_dialog : public Dialog {
public:
    recording_dialog() : Dialog(IDD_CONTROLS) {}
    // Records first and passes on afterwards, so an entry shows that a command reached the dialog,
    // whatever its handlers then do. Only the low word, the control's id, is kept.
    INT_PTR handle_message(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED && commands != nullptr) commands->push_back(LOWORD(wparam));
        return Dialog::handle_message(message, wparam, lparam);
    }
    // Borrowed, and null until a test sets it, in which case nothing is recorded. The vector has
    // to outlive the dialog's window.
    std::vector<int>* commands = nullptr;
};

// The same dialog procedure without a modal loop, so that a test can look at the window
// between messages and destroy it when it wants.
HWND open_modeless(Dialog& dialog)
{
    // Both objects live on this function's stack, and the address of cell travels through lparam.
    // That is enough because CreateDialogParamA sends WM_INITDIALOG before it returns; nothing may
    // use them afterwards. The holder has only a plain pointer, so the caller keeps the dialog
    // alive as long as the window.
    DialogWrapper::handle_impl<Dialog*> holder(&dialog);
    DialogWrapper::handle* cell = &holder;
    const HWND window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog.template_id()), nullptr,
                                           DialogWrapper::dialog_procedure, reinterpret_cast<LPARAM>(&cell));
    // The handle is null when the template cannot be created; the callers check for it.
    if (window != nullptr) ShowWindow(window, SW_SHOW);
    return window;
}

int check_state(HWND dialog, int id)
{
    // Asks the button window itself, so the tests compare the real check mark with what the
    // wrappers report.
    return static_cast<int>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

void send_command(HWND dialog, int id, int code)
{
    // Sent straight to the dialog as a control's own notification would be, without touching the
    // control. For an id without a control, lparam is null.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Three radio buttons in a group, with every signal written to events in the order it fires. The
// tests choose the members and their order, add the group to the dialog and open it. The handlers
// hold this fixture's address, so it must not be copied or moved, and the tests destroy the window
// before it goes.
struct radio_fixture {
    std::shared_ptr<recording_dialog> dialog = std::make_shared<recording_dialog>();
    std::shared_ptr<RadioButton> a = std::make_shared<RadioButton>(IDC_RADIO_A);
    std::shared_ptr<RadioButton> b = std::make_shared<RadioButton>(IDC_RADIO_B);
    std::shared_ptr<RadioButton> c = std::make_shared<RadioButton>(IDC_RADIO_C);
    std::shared_ptr<RadioButtonGroup> group = std::make_shared<RadioButtonGroup>();
    std::vector<std::string> events;
    std::vector<int> commands;

    radio_fixture()
    {
        dialog->commands = &commands;
        for (const auto& [button, name] : {std::make_pair(a, "A"), std::make_pair(b, "B"), std::make_pair(c, "C")}) {
            // A copy in an ordinary variable, because name is a structured binding, which a lambda
            // cannot capture before C++20.
            const std::string n = name;
            button->connect_checked([this, n](RadioButton&) { events.push_back("checked " + n); });
            button->connect_unchecked([this, n](RadioButton&) { events.push_back("unchecked " + n); });
        }
        group->connect_selection([this](RadioButton& r) { events.push_back("selection " + std::to_string(r.get_id())); });
    }
};

} // namespace

TEST(Controls, ClickOnANewRadioButtonFiresInOrderAndMovesTheCheck)
{
    radio_fixture f;
    // The second argument makes A the selected member before there is any window; the mark itself
    // appears when the dialog is initialised.
    f.group->add(f.a, true);
    f.group->add(f.b);
    f.group->add(f.c);
    f.group->add_to(*f.dialog);
    const HWND window = open_modeless(*f.dialog);
    ASSERT_NE(window, nullptr);
    // The dialog's initialisation set the check marks from the selected member.
    EXPECT_EQ(f.events, (std::vector<std::string>{"checked A", "unchecked B", "unchecked C"}));
    EXPECT_EQ(check_state(window, IDC_RADIO_A), BST_CHECKED);

    // Drops what the initialisation fired, so the lists below hold only the effect of the click.
    f.events.clear();
    f.commands.clear();
    click(window, IDC_RADIO_B);
    ASSERT_EQ(f.commands, std::vector<int>{IDC_RADIO_B});  // clicked: the command reached the dialog
    // B fires for the click itself, then the group unchecks A, checks B and reports the new
    // selection with B's id. C, which was not checked, fires nothing.
    EXPECT_EQ(f.events, (std::vector<std::string>{"checked B", "unchecked A", "checked B", "selection 2007"}));
    EXPECT_EQ(f.group->selected(), f.b);
    EXPECT_EQ(check_state(window, IDC_RADIO_A), BST_UNCHECKED);
    EXPECT_EQ(check_state(window, IDC_RADIO_B), BST_CHECKED);

    // A second click on the selected member changes nothing but its own checked signal.
    f.events.clear();
    click(window, IDC_RADIO_B);
    EXPECT_EQ(f.events, std::vector<std::string>{"checked B"});
    DestroyWindow(window);
}

TEST(Controls, UpdateChecksWithoutASelectedMemberUnchecksThemAll)
{
    radio_fixture f;
    // Checked by the template's owner before the group sets the marks.
    f.dialog->connect_initialised([](Dialog& d) {
        // Leaves all three checked, a state the group has to clear. The handler is connected
        // before add_to so that it runs before the group's own.
        for (int id : {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C}) CheckDlgButton(d.get_hwnd(), id, BST_CHECKED);
    });
    f.group->add(f.a);
    f.group->add(f.b);
    f.group->add(f.c);
    f.group->add_to(*f.dialog);
    const HWND window = open_modeless(*f.dialog);
    ASSERT_NE(window, nullptr);
    // No member was added as selected, and setting the marks does not choose one.
    EXPECT_EQ(f.group->selected(), nullptr);
    EXPECT_EQ(f.events, (std::vector<std::string>{"unchecked A", "unchecked B", "unchecked C"}));
    for (int id : {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C}) EXPECT_EQ(check_state(window, id), BST_UNCHECKED) << id;
    DestroyWindow(window);
}

TEST(Controls, ComboBoxFiresOnlyForItsOwnSelectionChange)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto combo = std::make_shared<ComboBox>(IDC_COMBO);
    dialog->add_control(combo);
    int fired = 0;
    combo->connect_selection_changed([&](ComboBox&) { ++fired; });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    // The strings go to the combo box's window, so they can be added only after the dialog is
    // open.
    for (const char* item : {"Water", "Glycol", "Oil"}) combo->add_string(item);
    // Windows sends no CBN_SELCHANGE for a selection made by the program, so the one signal
    // counted below comes from the wrapper.
    combo->set_current_selection(0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(combo->item_text(1), "Glycol");

    struct Case {
        int id, code, fires;
    };
    const Case cases[] = {
        {IDC_COMBO, CBN_SELCHANGE, 1},
        {IDC_COMBO, CBN_EDITCHANGE, 0},
        {IDC_COMBO, CBN_DROPDOWN, 0},
        {IDC_COMBO, CBN_KILLFOCUS, 0},
        {IDC_MISSING, CBN_SELCHANGE, 0},  // another combo box's change
    };
    for (const Case& c : cases) {
        fired = 0;
        send_command(window, c.id, c.code);
        EXPECT_EQ(fired, c.fires) << c.id << " " << c.code;
    }

    // A selection with the keyboard, as the user makes it.
    fired = 0;
    SetFocus(combo->get_hwnd());
    // With the list closed, the Down key moves the selection from item 0 to item 1, and the combo
    // box itself notifies the dialog.
    SendMessageA(combo->get_hwnd(), WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(combo->current_selection(), 1);
    EXPECT_EQ(fired, 1);

    // Selecting by text fires whether or not an item matched.
    fired = 0;
    // A start index of -1 searches the whole list from its first item.
    combo->select_string(-1, "Oil");
    EXPECT_EQ(combo->current_selection(), 2);
    combo->select_string(-1, "Mercury");
    // Counts both calls: "Oil" was found and "Mercury" was not.
    EXPECT_EQ(fired, 2);
    // Removing "Water" moves the later items up by one, so "Glycol" is now item 0.
    combo->delete_string(0);
    EXPECT_EQ(combo->item_text(0), "Glycol");
    combo->reset_content();
    EXPECT_EQ(combo->current_selection(), CB_ERR);
    DestroyWindow(window);
}

TEST(Controls, ButtonFiresForEveryNotificationOfItsIdButNeverForOkOrCancel)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto compute = std::make_shared<Button>(IDC_COMPUTE);
    auto ok = std::make_shared<Button>(IDOK);
    auto cancel = std::make_shared<Button>(IDCANCEL);
    // OK and Cancel get wrappers like any other button, so that their silence below is the
    // toolkit's rule and not a missing control.
    for (const auto& b : {compute, ok, cancel}) dialog->add_control(b);
    int computes = 0, ok_clicks = 0, cancel_clicks = 0, ok_signals = 0, cancel_signals = 0;
    compute->connect_clicked([&](Button&) { ++computes; });
    ok->connect_clicked([&](Button&) { ++ok_clicks; });
    cancel->connect_clicked([&](Button&) { ++cancel_clicks; });
    dialog->connect_ok([&](Dialog&) { ++ok_signals; });
    dialog->connect_cancel([&](Dialog&) { ++cancel_signals; });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);

    click(window, IDC_COMPUTE);
    EXPECT_EQ(computes, 1);
    for (int code : {BN_CLICKED, BN_DOUBLECLICKED, BN_SETFOCUS, BN_KILLFOCUS}) send_command(window, IDC_COMPUTE, code);
    // One from the click and four from the codes sent: the button looks at the id alone and not at
    // the notification code.
    EXPECT_EQ(computes, 5);

    click(window, IDOK);
    click(window, IDCANCEL);
    send_command(window, IDOK, BN_DOUBLECLICKED);
    EXPECT_EQ(ok_clicks, 0);
    EXPECT_EQ(cancel_clicks, 0);
    // The click and the double-click code both count as OK for the dialog, while the wrapper of
    // the same button stays at zero.
    EXPECT_EQ(ok_signals, 2);
    EXPECT_EQ(cancel_signals, 1);
    EXPECT_TRUE(IsWindow(window));  // no handler on the signals: the dialog stays open
    DestroyWindow(window);
}

TEST(Dialog, FirstAcceptingHandlerPairAloneRunsAndGivesTheResult)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    std::vector<std::string> ran;
    const auto command_of = [](int id) {
        // The id is captured by value because the dialog keeps the predicate after command_of has
        // returned. The notification code in the high word is ignored.
        return [id](UINT message, WPARAM wparam, LPARAM) { return message == WM_COMMAND && LOWORD(wparam) == id; };
    };
    dialog->add_handler(command_of(IDC_COMPUTE), [&](UINT, WPARAM, LPARAM) -> INT_PTR {
        ran.push_back("first");
        return 7;
    });
    // Accepts the same command as the pair before it, so it would run only if the dialog went on
    // after the first match.
    dialog->add_handler(command_of(IDC_COMPUTE), [&](UINT, WPARAM, LPARAM) -> INT_PTR {
        ran.push_back("second");
        return 9;
    });
    dialog->add_handler(command_of(IDOK), [&](UINT, WPARAM, LPARAM) -> INT_PTR {
        ran.push_back("ok pair");
        return 1;
    });
    int oks = 0;
    dialog->connect_ok([&](Dialog&) { ++oks; });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);

    // Called directly, because SendMessage would go through the system's dialog handling, which
    // does not hand back the procedure's own return value for WM_COMMAND.
    EXPECT_EQ(DialogWrapper::dialog_procedure(window, WM_COMMAND, MAKEWPARAM(IDC_COMPUTE, BN_CLICKED), 0), 7);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    // OK is taken by the dialog before any pair is asked.
    EXPECT_EQ(DialogWrapper::dialog_procedure(window, WM_COMMAND, IDOK, 0), FALSE);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    // Nothing accepts: FALSE; and a window the registry does not know is answered FALSE too.
    EXPECT_EQ(DialogWrapper::dialog_procedure(window, WM_COMMAND, IDC_MISSING, 0), FALSE);
    EXPECT_EQ(DialogWrapper::dialog_procedure(GetDesktopWindow(), WM_COMMAND, IDC_COMPUTE, 0), FALSE);
    DestroyWindow(window);
}

TEST(Dialog, CancelIsTakenBeforeOkWhateverTheNotification)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    std::vector<std::string> signals;
    dialog->connect_ok([&](Dialog&) { signals.push_back("ok"); });
    dialog->connect_cancel([&](Dialog&) { signals.push_back("cancel"); });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    // The high word is not looked at: a notification code of 1 beside IDCANCEL is still Cancel.
    send_command(window, IDCANCEL, 1);
    send_command(window, IDOK, 2);
    send_command(window, IDCANCEL, BN_CLICKED);
    EXPECT_EQ(signals, (std::vector<std::string>{"cancel", "ok", "cancel"}));
    DestroyWindow(window);
}

TEST(Dialog, RunModalAnswersWhetherTheUserAccepted)
{
    struct Case {
        const char* action;
        bool accepted;
    };
    const Case cases[] = {
        {"Enter", true}, {"OK button", true}, {"Esc", false}, {"Cancel button", false}, {"close box", false},
    };
    for (const Case& c : cases) {
        auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
        auto edit = std::make_shared<EditControl>(IDC_EDIT);
        dialog->add_control(edit);
        // Makes OK and Cancel end the dialog. Without it the signals have no handler that closes
        // the window, and the modal loop would go on.
        dialog->connect_default_buttons();
        const std::string action = c.action;
        bool acted = false;
        // The step is carried out while run_modal is blocking below. It answers false to be tried
        // again until the dialog is on the screen, and true once it has acted.
        ui_steps steps({[&] {
            const HWND window = dialog->get_hwnd();
            if (window == nullptr || !IsWindowVisible(window)) return false;
            // Enter and Esc are pressed in a child of the dialog, as a user would, and the dialog
            // has to turn them into OK and Cancel.
            SetFocus(edit->get_hwnd());
            // The key has to come through the modal loop's queue, since that is where the system
            // turns Enter into IDOK and Esc into IDCANCEL. Sent straight to the edit, it would
            // miss this.
            if (action == "Enter") post_key(edit->get_hwnd(), VK_RETURN);
            if (action == "Esc") post_key(edit->get_hwnd(), VK_ESCAPE);
            if (action == "OK button") click(window, IDOK);
            if (action == "Cancel button") click(window, IDCANCEL);
            // The system answers the close command of a dialog with a Cancel command, which is why
            // the close box counts as not accepted.
            if (action == "close box") PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            acted = true;
            return true;
        }});
        const bool accepted = DialogWrapper::run_modal(dialog, GetModuleHandleA(nullptr), nullptr);
        // Tells a dialog that ended by the action apart from one whose step never got through.
        EXPECT_FALSE(steps.timed_out()) << c.action;
        EXPECT_TRUE(acted) << c.action;
        EXPECT_EQ(accepted, c.accepted) << c.action;
        EXPECT_FALSE(IsWindow(dialog->get_hwnd())) << c.action;
    }
}

TEST(Dialog, OkHandlersRunAroundTheDefaultButtons)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    std::vector<std::string> seen;
    // Connected before the default buttons, so it runs while the dialog is not yet accepted:
    // handlers run in the order in which they were connected.
    dialog->connect_ok([&](Dialog& d) { seen.push_back(std::string("before ") + (d.accepted() ? "accepted" : "open")); });
    dialog->connect_default_buttons();
    dialog->connect_ok([&](Dialog& d) {
        // The window still exists here, because ending a modal dialog only marks it; the window is
        // destroyed when the message has been handled. A later handler can therefore still read
        // the controls.
        seen.push_back(std::string("after ") + (d.accepted() ? "accepted" : "open") + (IsWindow(d.get_hwnd()) ? " window" : ""));
    });
    ui_steps steps({[&] {
        if (dialog->get_hwnd() == nullptr) return false;
        click(dialog->get_hwnd(), IDOK);
        return true;
    }});
    EXPECT_TRUE(DialogWrapper::run_modal(dialog, GetModuleHandleA(nullptr), nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"before open", "after accepted window"}));
}

TEST(Dialog, TemplateThatCannotBeCreatedAnswersFalse)
{
    auto dialog = std::make_shared<Dialog>(9999);
    // The same answer as for Cancel. The null window handle checked next shows that the dialog
    // never opened.
    EXPECT_FALSE(DialogWrapper::run_modal(dialog, GetModuleHandleA(nullptr), nullptr));
    EXPECT_EQ(dialog->get_hwnd(), nullptr);
}

TEST(Controls, StaticTextReplacesTheTemplatesOnlyWhenGiven)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto kept = std::make_shared<StaticControl>(IDC_STATIC_KEPT);
    auto set = std::make_shared<StaticControl>(IDC_STATIC_SET);
    // Stored while there is no window yet, and put into the control when the dialog opens. The
    // other control gets no such text and keeps the one from the template.
    set->set_initial_text("New text");
    dialog->add_control(kept);
    dialog->add_control(set);
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(item_text(window, IDC_STATIC_KEPT), "Template text");
    EXPECT_EQ(kept->get_text(), "Template text");
    EXPECT_EQ(item_text(window, IDC_STATIC_SET), "New text");
    DestroyWindow(window);
}

TEST(Controls, EditReportsKeysAndFocusButNotPastedText)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto edit = std::make_shared<EditControl>(IDC_EDIT);
    dialog->add_control(edit);
    std::vector<std::string> events;
    edit->connect_changed([&](EditControl& e) { events.push_back("changed " + e.get_text()); });
    edit->connect_focus_gained([&](EditControl&) { events.push_back("gained"); });
    edit->connect_focus_lost([&](EditControl&) { events.push_back("lost"); });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    const HWND field = edit->get_hwnd();
    ASSERT_EQ(field, GetDlgItem(window, IDC_EDIT));
    // Moves the focus off the edit, so that the SetFocus below is a real change and fires the
    // gained signal.
    SetFocus(GetDlgItem(window, IDC_DELAYED));
    events.clear();  // the dialog may have given the edit the focus when it opened

    SetFocus(field);
    // The character enters the text without a signal; the key's release on the next line reports
    // it, with the text already changed.
    SendMessageA(field, WM_CHAR, '4', 1);
    // The lparam of a real key release: repeat count 1, with the two top bits for "was down" and
    // "is being released".
    SendMessageA(field, WM_KEYUP, '4', static_cast<LPARAM>(0xC0000001u));
    SendMessageA(field, WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u));  // changes nothing, still fires
    SendMessageA(field, EM_SETSEL, 0, -1);
    // Clearing the text and setting it from outside involve no key, so neither adds an event,
    // although the text changes twice.
    SendMessageA(field, WM_CLEAR, 0, 0);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("12"));  // as a paste puts it there
    SetFocus(GetDlgItem(window, IDC_DELAYED));
    // Unlike the plain WM_SETTEXT above, the wrapper's own setter fires the changed signal, even
    // without the focus.
    edit->set_text("7.5");
    EXPECT_EQ(events, (std::vector<std::string>{"gained", "changed 4", "changed 4", "lost", "changed 7.5"}));
    EXPECT_EQ(item_text(window, IDC_EDIT), "7.5");

    edit->disable();
    EXPECT_FALSE(IsWindowEnabled(field));
    edit->enable();
    EXPECT_TRUE(IsWindowEnabled(field));
    DestroyWindow(window);
}

TEST(Controls, DetachedWrapperDoesNothing)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto missing = std::make_shared<EditControl>(IDC_MISSING);
    auto missing_button = std::make_shared<Button>(IDC_MISSING);
    dialog->add_control(missing);
    dialog->add_control(missing_button);
    int attached = 0, clicks = 0;
    missing->connect_attached([&](Control&) { ++attached; });
    missing_button->connect_clicked([&](Button&) { ++clicks; });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    // The attached signal fires even though no window was found, so a handler has to expect a null
    // get_hwnd().
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(missing->get_hwnd(), nullptr);
    // Dropped without being remembered: the text read back next is empty.
    missing->set_text("lost");
    EXPECT_EQ(missing->get_text(), "");
    // A button still registers its command with the dialog.
    send_command(window, IDC_MISSING, BN_CLICKED);
    EXPECT_EQ(clicks, 1);
    DestroyWindow(window);
}

TEST(Controls, SecondWrapperOfOneItemIsRefused)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto first = std::make_shared<EditControl>(IDC_EDIT);
    auto second = std::make_shared<EditControl>(IDC_EDIT);
    dialog->add_control(first);
    dialog->add_control(second);
    int changes = 0;
    first->connect_changed([&](EditControl&) { ++changes; });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(first->get_hwnd(), nullptr);
    // The wrapper added first keeps the item; the refused one stays without a window, like one
    // whose item is missing.
    EXPECT_EQ(second->get_hwnd(), nullptr);
    // Were it subclassed twice, this key would call the wrapper procedure forever.
    SendMessageA(first->get_hwnd(), WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u));
    EXPECT_EQ(changes, 1);
    DestroyWindow(window);
}

namespace {
// The procedure that later_subclass passes its messages on to. It is shared by the whole process
// because a window procedure has no parameter for it, so only one window at a time can be
// subclassed this way.
WNDPROC later_previous = nullptr;
LRESULT CALLBACK later_subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return CallWindowProcA(later_previous, window, message, wparam, lparam);
}
} // namespace

TEST(Controls, WrapperGivesBackOnlyItsOwnProcedure)
{
    // A throwaway edit, used only to learn the procedure that an edit has before any wrapper
    // touches it.
    const HWND plain = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    const LONG_PTR edit_procedure = GetWindowLongPtrA(plain, GWLP_WNDPROC);
    DestroyWindow(plain);

    struct Case {
        bool later_subclass;
        bool window_gone;
    };
    // In turn: the wrapper is still the outermost procedure, another subclass was laid over it, or
    // the window went first. The last case checks only that releasing the wrapper after its window
    // does no harm.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
        auto edit = std::make_shared<EditControl>(IDC_EDIT);
        dialog->add_control(edit);
        const HWND window = open_modeless(*dialog);
        ASSERT_NE(window, nullptr);
        const HWND field = GetDlgItem(window, IDC_EDIT);
        EXPECT_EQ(GetWindowLongPtrA(field, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(control_procedure));
        // Read back from the window, the previous procedure is the wrapper's own, so messages now
        // pass through later_subclass to control_procedure.
        if (c.later_subclass)
            later_previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(later_subclass)));
        if (c.window_gone) DestroyWindow(window);
        edit.reset();
        // The dialog holds a share of the edit's wrapper, so resetting edit alone would not end
        // it.
        dialog.reset();  // releases the wrapper
        if (!c.window_gone) {
            // With a later subclass on top, putting the edit's procedure back would cut that
            // subclass off, so the wrapper has to leave the window as it is.
            const LONG_PTR expected = c.later_subclass ? reinterpret_cast<LONG_PTR>(later_subclass) : edit_procedure;
            EXPECT_EQ(GetWindowLongPtrA(field, GWLP_WNDPROC), expected) << c.later_subclass;
            // In the case with the later subclass, the messages of this destruction still reach
            // control_procedure although its wrapper is already gone.
            DestroyWindow(window);
        }
    }
}

TEST(Controls, ExceptionsOfHandlersStayInsideTheToolkit)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto compute = std::make_shared<Button>(IDC_COMPUTE);
    auto edit = std::make_shared<EditControl>(IDC_EDIT);
    dialog->add_control(compute);
    dialog->add_control(edit);
    int clicks = 0;
    compute->connect_clicked([&](Button&) {
        ++clicks;
        throw std::runtime_error("handler failed");
    });
    // Throws an int, so a toolkit that caught only std::exception would fail here.
    edit->connect_changed([](EditControl&) { throw 42; });
    dialog->connect_ok([](Dialog&) { throw std::logic_error("ok failed"); });
    const HWND window = open_modeless(*dialog);
    ASSERT_NE(window, nullptr);
    click(window, IDC_COMPUTE);
    // The second click shows that the button's handler is still connected after the first
    // exception.
    click(window, IDC_COMPUTE);
    EXPECT_EQ(clicks, 2);
    SendMessageA(edit->get_hwnd(), WM_CHAR, 'x', 1);
    SendMessageA(edit->get_hwnd(), WM_KEYUP, 'X', static_cast<LPARAM>(0xC0000001u));
    EXPECT_EQ(item_text(window, IDC_EDIT), "x");  // the key still reached the edit
    click(window, IDOK);
    // The ok handler failed and no default buttons are connected, so nothing may have closed the
    // dialog.
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

TEST(Dialog, ScreenshotOfTheTestDialog)
{
    auto dialog = std::make_shared<Dialog>(IDD_CONTROLS);
    auto combo = std::make_shared<ComboBox>(IDC_COMBO);
    auto a = std::make_shared<RadioButton>(IDC_RADIO_A);
    auto b = std::make_shared<RadioButton>(IDC_RADIO_B);
    auto group = std::make_shared<RadioButtonGroup>();
    group->add(a);
    group->add(b, true);
    group->add_to(*dialog);
    dialog->add_control(combo);
    dialog->connect_default_buttons();
    dialog->connect_initialised([&](Dialog&) {
        // The item can be added only when the combo box has its window, which is why this waits
        // for the initialised signal.
        combo->add_string("Water");
        combo->set_current_selection(0);
    });
    bool saved = false;
    std::string shown;
    ui_steps steps({[&] {
        if (dialog->get_hwnd() == nullptr || !IsWindowVisible(dialog->get_hwnd())) return false;
        // Read while the dialog is open, because the window is gone when run_modal returns; the
        // result is compared after that.
        shown = window_text(combo->get_hwnd()) + "/" + std::to_string(check_state(dialog->get_hwnd(), IDC_RADIO_B));
        saved = save_screenshot(dialog->get_hwnd(), output_path("toolkit_dialog.png"));
        // Ends the modal loop through the default buttons, which is why run_modal answers false
        // below.
        click(dialog->get_hwnd(), IDCANCEL);
        return true;
    }});
    EXPECT_FALSE(DialogWrapper::run_modal(dialog, GetModuleHandleA(nullptr), nullptr));
    EXPECT_TRUE(saved);
    EXPECT_EQ(shown, "Water/1");
}

} // namespace dialog_test
