// Mailing a printed report: the PDF is handed to the user's mail program through Simple MAPI,
// whose own message dialog asks for recipients and text.

#include "tdr/utility/print_job.h"

#include "tdr/utility/dialogs.h"
#include "tdr/utility/language_source.h"
#include "tdr/utility/logging.h"
#include "tdr/utility/win32_handles.h"

#include <mapi.h>

#include <cctype>
#include <memory>

namespace {

// The default value under this key names the mail client. The subkey of that name holds its
// DLLPath, so MailReport reads the key twice.
const char* const mail_clients_key = "Software\\Clients\\Mail";

// The extra text tells the user what failed: a library path, a file path or a result code. The
// caption is cut to 59 characters.
void show_failure(HWND owner, const std::string& extra)
{
    std::string caption = tdr::utility::load_language_text(304);
    if (caption.size() > 59) caption.resize(59);
    ShowMessageBox(nullptr, caption.c_str(), owner, 352, MB_ICONERROR, extra.c_str());
}

// Reads a string value, with a null value name standing for the key's default value. A missing
// key, another value type or data over 259 bytes gives an empty string, so callers can't tell
// these cases apart.
std::string read_value(HKEY root, const std::string& key, const char* value)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return {};
    char buffer[MAX_PATH] = {};
    // One byte is held back because registry strings may be stored without a terminator; the code
    // sets its own after the read.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const LONG answer = RegQueryValueExA(opened, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    if (answer != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    return buffer;
}

bool is_absolute(const std::string& path)
{
    // The slash after the colon matters: "C:\a.dll" passes, but "C:a.dll" depends on the drive's
    // current folder and is refused.
    const bool drive = path.size() > 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    const bool unc = path.size() > 2 && path[0] == '\\' && path[1] == '\\';
    return drive || unc;
}

// Unloads the library when its handle goes out of scope. In MailReport that is after send has
// returned, so the function pointer stays valid for the call.
struct library_freer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using library_handle = std::unique_ptr<std::remove_pointer_t<HMODULE>, library_freer>;

// The PDF printer may still hold the file: it is tried for a while before the mail goes.
bool attachment_ready(const std::string& path)
{
    // At most 15 tries of 250 ms, about 3.75 seconds in all, during which the calling thread is
    // blocked. The pause comes before the test, so even a file opened at the first try costs 250
    // ms.
    for (int attempt = 0; attempt < 15; ++attempt) {
        auto file = tdr::utility::own_file(
            CreateFileA(path.c_str(), 0, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        Sleep(250);
        if (file) return true;
    }
    return false;
}

std::string text_or_empty(const char* text) { return text != nullptr ? text : ""; }

} // namespace

void CPrintJob::MakeMailFile(const std::string& name)
{
    // Set before the temporary name is sought, so it stays 1 even when none can be made.
    mail_after_printing = 1;
    char folder[MAX_PATH] = {};
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    // With 0 as the unique number Windows creates an empty file to reserve the name, and it uses
    // just the first three letters of the prefix.
    if (GetTempFileNameA(folder, "tandrel_mailreport", 0, temp) != 0) {
        mail_temp_file = temp;
        pdf_file = temp;
        // Swaps the three-letter extension: "tan1A2B.tmp" gives "tan1A2B.pdf". The reserved file
        // keeps its own name in mail_temp_file.
        if (pdf_file.size() >= 3) pdf_file.replace(pdf_file.size() - 3, 3, "pdf");
    } else {
        tdr::utility::log_error("No temporary file for the mailed report in " + std::string(folder), __FILE__, __LINE__);
        // Both names are emptied so that none from an earlier call stays behind.
        mail_temp_file.clear();
        pdf_file.clear();
    }
    attachment_name = name.empty() ? "TheReport.PDF" : name;
}

// Returns 1 when the mail was handed over or the user cancelled it, and 0 after a failure that has
// already been shown to the user. Null arguments count as empty.
int CPrintJob::MailReport(HWND owner, const char* file_arg, const char* attachment_arg, const char* subject_arg,
                          const char* note_arg, const char* address_arg, const char* recipient_arg)
{
    const std::string file = text_or_empty(file_arg);
    const std::string attachment = text_or_empty(attachment_arg);
    // The MAPI structures take writable pointers, so they point into these local copies. The
    // strings must not change or go away between taking such a pointer and the return of send.
    std::string subject = text_or_empty(subject_arg);
    std::string note = text_or_empty(note_arg);
    std::string address = text_or_empty(address_arg);
    std::string recipient = text_or_empty(recipient_arg);

    const std::string client = read_value(HKEY_LOCAL_MACHINE, mail_clients_key, nullptr);
    if (client.empty()) {
        show_failure(owner, "No Client");
        return 0;
    }
    std::string library = read_value(HKEY_LOCAL_MACHINE, std::string(mail_clients_key) + "\\" + client, "DLLPath");
    library_handle module;
    if (library.empty()) {
        // The system's own Simple MAPI library, never one found along the search path.
        char system[MAX_PATH] = {};
        GetSystemDirectoryA(system, sizeof system);
        library = std::string(system) + "\\mapi32.dll";
    } else {
        char expanded[MAX_PATH] = {};
        const DWORD n = ExpandEnvironmentStringsA(library.c_str(), expanded, sizeof expanded);
        // The count includes the terminator. If expansion fails or doesn't fit, the raw text
        // stays, and one that starts with "%" then fails the is_absolute test.
        if (n > 0 && n <= sizeof expanded) library = expanded;
    }
    // A relative library path would load whatever lies in the current folder.
    if (is_absolute(library)) module.reset(LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    // A null pointer here covers three cases at once: a path that isn't absolute, a library that
    // didn't load and one without this function.
    const auto send = module ? reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(module.get(), "MAPISendMail")) : nullptr;
    if (send == nullptr) {
        show_failure(owner, library);
        return 0;
    }

    MapiMessage message = {};
    message.lpszSubject = subject.empty() ? nullptr : &subject[0];
    message.lpszNoteText = note.empty() ? nullptr : &note[0];
    MapiRecipDesc to = {};
    if (!address.empty()) {
        if (address.size() < 5 || _strnicmp(address.c_str(), "SMTP:", 5) != 0) address = "SMTP:" + address;
        to.ulRecipClass = MAPI_TO;
        to.lpszName = recipient.empty() ? nullptr : &recipient[0];
        to.lpszAddress = &address[0];
        message.nRecipCount = 1;
        message.lpRecips = &to;
    }
    std::string path = file;
    std::string name = attachment;
    MapiFileDesc attached = {};
    // Without a file the mail still goes out, just with no attachment.
    if (!path.empty()) {
        if (!attachment_ready(path)) {
            // Sending the mail without the report the user asked to mail would hide the failure.
            show_failure(owner, path);
            return 0;
        }
        // The value -1 tells MAPI that the attachment has no set place within the note text.
        attached.nPosition = static_cast<ULONG>(-1);
        attached.lpszPathName = &path[0];
        attached.lpszFileName = name.empty() ? nullptr : &name[0];
        message.nFileCount = 1;
        message.lpFiles = &attached;
    }
    const ULONG result = send(0, reinterpret_cast<ULONG_PTR>(owner), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    // Closing the message dialog without sending is the user's choice, not a failure, so no
    // message box follows.
    if (result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT) return 1;
    show_failure(owner, "Can't send: " + std::to_string(result));
    return 0;
}
