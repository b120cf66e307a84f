// A mail program's Simple MAPI library for the tests: MAPISendMail writes what it was handed
// into the file that VORTANO_MAIL_RECORD names and answers VORTANO_MAIL_RESULT (0 when unset).

#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Gives an empty string for a variable that is unset, empty or too long for the buffer, so callers
// need only one check.
std::string environment(const char* name)
{
    char value[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // When the buffer is too small the call returns the size it needs, which is at least sizeof
    // value, so a cut-off value is never used.
    return n > 0 && n < sizeof value ? value : "";
}

// Keeps a null pointer away from %s and tells a missing string from an empty one in the record.
const char* text(const char* value) { return value != nullptr ? value : "(none)"; }

} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR, lpMapiMessage message,
                                                           FLAGS flags, ULONG)
{
    const std::string record = environment("VORTANO_MAIL_RECORD");
    // "wb" empties the file first, so a second call replaces the record of the first; without a
    // record name only the result is answered.
    if (FILE* out = record.empty() ? nullptr : std::fopen(record.c_str(), "wb")) {
        std::fprintf(out, "session=%lu\nflags=%lu\nsubject=%s\nnote=%s\nrecipients=%lu\n",
                     static_cast<unsigned long>(session), static_cast<unsigned long>(flags), text(message->lpszSubject),
                     text(message->lpszNoteText), static_cast<unsigned long>(message->nRecipCount));
        for (ULONG i = 0; i < message->nRecipCount; ++i)
            std::fprintf(out, "recipient=%lu|%s|%s\n", static_cast<unsigned long>(message->lpRecips[i].ulRecipClass),
                         text(message->lpRecips[i].lpszAddress), text(message->lpRecips[i].lpszName));
        std::fprintf(out, "files=%lu\n", static_cast<unsigned long>(message->nFileCount));
        for (ULONG i = 0; i < message->nFileCount; ++i) {
            const MapiFileDesc& file = message->lpFiles[i];
            std::string head;
            // Stays -1 when the attachment has no path or cannot be opened, which sets it apart
            // from an empty file's 0.
            long size = -1;
            if (FILE* in = file.lpszPathName ? std::fopen(file.lpszPathName, "rb") : nullptr) {
                char bytes[8] = {};
                // Up to 8 leading bytes are kept, but %s below prints them only as far as the
                // first zero byte.
                head.assign(bytes, std::fread(bytes, 1, sizeof bytes, in));
                std::fseek(in, 0, SEEK_END);
                size = std::ftell(in);
                std::fclose(in);
            }
            std::fprintf(out, "file=%s|%s|%ld|%s|%ld\n", text(file.lpszPathName), text(file.lpszFileName),
                         static_cast<long>(file.nPosition), head.c_str(), size);
        }
        std::fclose(out);
    }
    // An empty string converts to 0, which is SUCCESS_SUCCESS in MAPI.
    return static_cast<ULONG>(std::strtoul(environment("VORTANO_MAIL_RESULT").c_str(), nullptr, 10));
}
