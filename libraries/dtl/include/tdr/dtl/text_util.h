// Narrow-text helpers that follow the platform's multibyte rules (current code page).
#pragma once

#include <tdr/dtl/odbc_api.h>

namespace dtl {

// Multibyte-aware comparisons of zero-terminated texts: negative, 0 or positive.
int MultibyteCompare(const char* a, const char* b);
int MultibyteCompareNoCase(const char* a, const char* b);
inline bool EqualNoCase(const tstring& a, const tstring& b) {
    return MultibyteCompareNoCase(a.c_str(), b.c_str()) == 0;
}

// The text in a fixed ODBC buffer, up to its first zero byte or the buffer's end.
tstring BufferText(const unsigned char* buf, std::size_t capacity);

tstring ToLowerText(const tstring& s);
tstring ToUpperText(const tstring& s);

// Orders texts without regard to letter case (for maps keyed by column names).
struct NoCaseLess {
    bool operator()(const tstring& a, const tstring& b) const {
        return MultibyteCompareNoCase(a.c_str(), b.c_str()) < 0;
    }
};

}  // namespace dtl
