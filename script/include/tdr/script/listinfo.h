#pragma once
// The options of one Choice command and the dialog procedure that offers them.

#include <tdr/script/export.h>

#include <windows.h>

#include <memory>

struct SCRIPT_API Info {
    char text[32];
    char function[16];
    int chosen;
};

class SCRIPT_API ListInfo {
public:
    static constexpr int capacity = 255;

    ListInfo();
    ~ListInfo();
    ListInfo(const ListInfo& other);
    ListInfo& operator=(const ListInfo& other);

    // Texts and names are cut to their fields; a 256th option is refused with a message.
    void AddInfo(const char* text, const char* function);
    Info& GetInfo(int index);
    void Tag(int index, int value);
    int GetCount() const { return count; }
    void SetCaption(const char* text);
    const char* GetCaption() const { return caption; }
    void SetRequired(int value) { required = value; }
    int IsRequired() const { return required; }
    void SetNumber(int value) { many = value; }
    int IsManyOK() const { return many; }

private:
    int required;
    int many;
    int count;
    std::unique_ptr<Info[]> options;
    char caption[128];
};

// The Choice dialog's procedure; the creation parameter is the ListInfo.
extern "C" SCRIPT_API INT_PTR CALLBACK DlgFnList(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
