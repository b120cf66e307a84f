#pragma once
#include <gridsmith/form.h>

namespace gridsmith {

// The start window: the program's only main window; every other window opens modally over it.
class start_window : public form {
public:
    explicit start_window(bool another_copy_running);
    bool ended_by_second_copy() const { return ended_by_second_copy_; }

protected:
    void OnLoad() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnCloseBox() override;
    bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR& result) override;
    int HelpContext() const override { return 1; }

private:
    bool another_copy_;
    bool ended_by_second_copy_ = false;
};

}  // namespace gridsmith
