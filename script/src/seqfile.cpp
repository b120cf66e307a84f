#include <tdr/script/seqfile.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Room past the text so that scans may look one character ahead.
constexpr std::size_t slack = 16;
// Larger files are not scripts; refusing them keeps the allocation sane.
constexpr unsigned long long max_script_size = 64ull * 1024 * 1024;
} // namespace

SEQFILE::SEQFILE(const char* name, const char* token_chars, const char* delimiters)
    : delimiters_(delimiters), token_chars_(token_chars), file_(INVALID_HANDLE_VALUE)
{
    path_[0] = '\0';
    if (!name || !*name) return;
    char found[MAX_PATH];
    const DWORD n = SearchPathA(nullptr, name, ".gss", MAX_PATH, found, nullptr);
    if (n == 0 || n >= MAX_PATH) return;
    std::memcpy(path_, found, n + 1);

    HANDLE h = CreateFileA(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size) || static_cast<unsigned long long>(size.QuadPart) > max_script_size) {
        CloseHandle(h);
        return;
    }
    file_ = h;
    file_size_ = static_cast<unsigned long long>(size.QuadPart);
    try {
        text_.assign(static_cast<std::size_t>(file_size_) + slack, '\0');
    } catch (const std::bad_alloc&) {
        close();
        return;
    }
    DWORD got = 0;
    if (file_size_ > 0 && !ReadFile(h, text_.data(), static_cast<DWORD>(file_size_), &got, nullptr)) got = 0;
    bytes_read_ = got;
}

SEQFILE::~SEQFILE()
{
    close();
}

bool SEQFILE::is_delimiter(char c) const
{
    return c == '\0' || (delimiters_ && std::strchr(delimiters_, c) != nullptr);
}

bool SEQFILE::is_token_char(char c) const
{
    return c != '\0' && token_chars_ && std::strchr(token_chars_, c) != nullptr;
}

int SEQFILE::eof() const
{
    return file_ == INVALID_HANDLE_VALUE || next_pos_ >= bytes_read_;
}

int SEQFILE::Valid() const
{
    return file_ != INVALID_HANDLE_VALUE;
}

void SEQFILE::close()
{
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(static_cast<HANDLE>(file_));
        file_ = INVALID_HANDLE_VALUE;
    }
}

int SEQFILE::GetToken(char* out, std::size_t out_size)
{
    if (out_size) out[0] = '\0';
    if (eof()) return 0;
    std::size_t p = read_pos_;
    while (p < bytes_read_ && !is_delimiter(text_[p]) && !is_token_char(text_[p])) ++p;
    const std::size_t start = p;
    if (p < bytes_read_) {
        if (is_delimiter(text_[p]))
            ++p;
        else
            while (p < bytes_read_ && is_token_char(text_[p])) ++p;
    }
    const std::size_t length = p - start;
    if (out_size) {
        const std::size_t copied = std::min(length, out_size - 1);
        std::memcpy(out, text_.data() + start, copied);
        out[copied] = '\0';
    }
    read_pos_ = next_pos_ = p;
    return static_cast<int>(length);
}

int SEQFILE::GetRestOfString(char* out, int limit, std::size_t out_size)
{
    if (out_size) out[0] = '\0';
    if (eof() || out_size == 0) return 0;
    std::size_t p = read_pos_;
    std::size_t o = 0;
    long consumed = 0;
    auto put = [&](char c) {
        if (o + 1 >= out_size) return false;
        out[o++] = c;
        return true;
    };
    for (;;) {
        if (p >= bytes_read_) break;
        const char c = text_[p];
        if (c == '"') {
            if (p + 1 < bytes_read_ && text_[p + 1] == '"') {
                if (!put('"')) return 0;
                p += 2;
                consumed += 2;
            } else {
                ++p;
                break;
            }
        } else {
            bool fits = true;
            if (c == '\r')
                fits = put(' ');
            else if (c == '|')
                fits = put('\r') && put('\n');
            else if (c != '\n' && c != '\t')
                fits = put(c);
            if (!fits) return 0;
            ++p;
            ++consumed;
        }
        if (consumed > limit) return 0;
    }
    out[o] = '\0';
    read_pos_ = next_pos_ = p;
    return static_cast<int>(o) + 1;
}

long SEQFILE::GetPosition() const
{
    return static_cast<long>(read_pos_);
}

long SEQFILE::SetPosition(long offset, int)
{
    std::size_t p = offset < 0 ? 0 : static_cast<std::size_t>(offset);
    p = std::min(p, bytes_read_);
    read_pos_ = next_pos_ = p;
    return static_cast<long>(p);
}

int SEQFILE::GetLineNumber() const
{
    const auto begin = text_.begin();
    const std::size_t end = std::min(read_pos_, bytes_read_);
    return 1 + static_cast<int>(std::count(begin, begin + static_cast<std::ptrdiff_t>(end), '\r'));
}
