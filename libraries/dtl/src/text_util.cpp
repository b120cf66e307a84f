/*
 * Compares and case-folds multibyte text through the C runtime, whose _mbs functions follow the
 * current multibyte code page, and reads text from fixed buffers.
 */
#include <tdr/dtl/text_util.h>

#include <mbstring.h>

#include <cstring>
#include <vector>

namespace dtl {
namespace {

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

template <class Fold>
tstring Folded(const tstring& s, Fold fold) {
    // The CRT folds in place on a zero-terminated copy; an embedded zero ends the folded part.
    std::vector<unsigned char> buf(s.begin(), s.end());
    buf.push_back(0);
    fold(buf.data());
    tstring out(reinterpret_cast<const char*>(buf.data()));
    // Restores what the fold could not reach: upper-casing "ab", a zero byte and "cd" yields "AB",
    // then the zero and "cd" are appended unchanged.
    if (out.size() < s.size())
        out.append(s, out.size(), tstring::npos);
    return out;
}

}  // namespace

// Stops at the first zero byte or at capacity, so a completely filled buffer needs no terminator.
tstring BufferText(const unsigned char* buf, std::size_t capacity) {
    const char* s = reinterpret_cast<const char*>(buf);
    return tstring(s, strnlen(s, capacity));
}

int MultibyteCompare(const char* a, const char* b) { return _mbscmp(U(a), U(b)); }

int MultibyteCompareNoCase(const char* a, const char* b) { return _mbsicmp(U(a), U(b)); }

tstring ToLowerText(const tstring& s) {
    return Folded(s, [](unsigned char* p) { _mbslwr(p); });
}

tstring ToUpperText(const tstring& s) {
    return Folded(s, [](unsigned char* p) { _mbsupr(p); });
}

}  // namespace dtl
