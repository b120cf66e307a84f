/*
 * Turns chosen characters into percent escapes and turns escapes back into characters, once for
 * strings and once for caller-supplied buffers. The string forms build their result piece by
 * piece, and the buffer form of decoding calls the string form. Both buffer forms work on a
 * separate string before they write, take null text as empty, and end what they write with a zero.
 */
#include <tdr/utility/percent_encoding.h>

#include <cstring>

namespace {

// Gives -1 for anything but a hex digit, which PercentDecode tests before it uses the value.
int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_encoded(std::string& out, char c)
{
    static const char digits[] = "0123456789abcdef";
    // Unsigned first: a negative char would make the shift below index before the table.
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

std::string PercentEncodeChars(const std::string& text, const std::string& set)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (set.find(c) != std::string::npos)
            append_encoded(out, c);
        else
            out += c;
    }
    return out;
}

char* PercentEncodeChars(const char* text, char* out, std::size_t size, const char* set)
{
    if (out == nullptr || size == 0) return out;
    const std::string chars = set ? set : "";
    std::string encoded;
    // Cut only between whole characters, never inside an escape.
    for (const char* p = text ? text : ""; *p != '\0'; ++p) {
        const std::size_t before = encoded.size();
        if (chars.find(*p) != std::string::npos)
            append_encoded(encoded, *p);
        else
            encoded += *p;
        // One byte is kept for the final zero. With size 4, "a" fits, but "a%20" needs five bytes,
        // so the whole escape is taken back.
        if (encoded.size() > size - 1) {
            encoded.resize(before);
            break;
        }
    }
    std::memcpy(out, encoded.data(), encoded.size());
    out[encoded.size()] = '\0';
    return out;
}

std::string PercentDecode(const std::string& text)
{
    if (text.find('%') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An incomplete or malformed escape stays as it stands: "%4" and "%zz" come out unchanged,
        // while "%41" becomes "A".
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

char* PercentDecode(const char* text, char* out, std::size_t size)
{
    if (out == nullptr || size == 0) return out;
    const std::string decoded = PercentDecode(std::string(text ? text : ""));
    const std::size_t length = decoded.size() < size ? decoded.size() : size - 1;
    std::memmove(out, decoded.data(), length);
    out[length] = '\0';
    return out;
}
