#include <tdr/script/listinfo.h>

#include "resource.h"

#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cstring>

namespace {

void copy_cut(char* field, std::size_t size, const char* text)
{
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// Only one Choice dialog is open at a time.
ListInfo* shown_list = nullptr;
HWND shown_list_box = nullptr;

} // namespace

ListInfo::ListInfo() : required(0), many(0), count(0), options(new Info[capacity]())
{
    caption[0] = '\0';
}

ListInfo::~ListInfo() = default;

ListInfo::ListInfo(const ListInfo& other)
    : required(other.required), many(other.many), count(other.count), options(new Info[capacity]())
{
    std::copy(other.options.get(), other.options.get() + capacity, options.get());
    std::memcpy(caption, other.caption, sizeof caption);
}

ListInfo& ListInfo::operator=(const ListInfo& other)
{
    if (this != &other) {
        required = other.required;
        many = other.many;
        count = other.count;
        std::copy(other.options.get(), other.options.get() + capacity, options.get());
        std::memcpy(caption, other.caption, sizeof caption);
    }
    return *this;
}

void ListInfo::AddInfo(const char* text, const char* function)
{
    if (count >= capacity) {
        MessageBoxA(nullptr, "Option count exceeded.", "Runtime Error", MB_ICONERROR | MB_OK);
        return;
    }
    Info& info = options[count++];
    copy_cut(info.text, sizeof info.text, text);
    copy_cut(info.function, sizeof info.function, function);
    info.chosen = 0;
}

Info& ListInfo::GetInfo(int index)
{
    return options[std::clamp(index, 0, capacity - 1)];
}

void ListInfo::Tag(int index, int value)
{
    if (index >= 0 && index < count) options[index].chosen = value;
}

void ListInfo::SetCaption(const char* text)
{
    copy_cut(caption, sizeof caption, text);
}

extern "C" SCRIPT_API INT_PTR CALLBACK DlgFnList(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        switch (message) {
        case WM_INITDIALOG: {
            shown_list = reinterpret_cast<ListInfo*>(lparam);
            if (shown_list->IsRequired()) EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            shown_list_box = GetDlgItem(dialog, shown_list->IsManyOK() ? IDC_CHOICE_MANY : IDC_CHOICE_SINGLE);
            ShowWindow(shown_list_box, SW_SHOW);
            CenterWindow(dialog, nullptr);
            for (int i = 0; i < shown_list->GetCount(); ++i)
                SendMessageA(shown_list_box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown_list->GetInfo(i).text));
            if (shown_list->GetCaption()[0]) SetDlgItemTextA(dialog, IDC_CHOICE_TEXT, shown_list->GetCaption());
            break;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wparam);
            if (id == IDOK && shown_list) {
                for (int i = 0; i < shown_list->GetCount(); ++i)
                    shown_list->Tag(i, SendMessageA(shown_list_box, LB_GETSEL, i, 0) > 0);
                EndDialog(dialog, 1);
            } else if (id == IDCANCEL) {
                if (MessageBoxA(dialog, "Cancel operation?", "Installation", MB_ICONQUESTION | MB_YESNO) == IDYES)
                    EndDialog(dialog, 2);
            } else if (shown_list && shown_list->IsRequired()) {
                if (id == IDC_CHOICE_SINGLE)
                    EnableWindow(GetDlgItem(dialog, IDOK), SendMessageA(shown_list_box, LB_GETCURSEL, 0, 0) >= 0);
                else if (id == IDC_CHOICE_MANY)
                    EnableWindow(GetDlgItem(dialog, IDOK), SendMessageA(shown_list_box, LB_GETSELCOUNT, 0, 0) > 0);
            }
            break;
        }
        case WM_DESTROY:
            shown_list = nullptr;
            shown_list_box = nullptr;
            break;
        }
    } catch (...) {
        // Nothing may unwind into the dialog manager.
        tdr::utility::log_error("The list dialog failed to handle a message.", __FILE__, __LINE__);
    }
    return 0;
}
