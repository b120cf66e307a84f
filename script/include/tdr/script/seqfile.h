#pragma once
// The whole text of one script file held in memory, handed out as tokens and strings
// from a read position the interpreter can save and set back.

#include <tdr/script/export.h>

#include <cstddef>
#include <vector>

class SCRIPT_API SEQFILE {
public:
    // The two character sets are borrowed: they must outlive the reader.
    SEQFILE(const char* name, const char* token_chars, const char* delimiters);
    ~SEQFILE();
    // The text and the file handle have one owner.
    SEQFILE(const SEQFILE&) = delete;
    SEQFILE& operator=(const SEQFILE&) = delete;

    // The next token into out (out_size bytes, terminated, cut if it does not fit).
    // Returns the token's full length, 0 at the end of the text.
    int GetToken(char* out, std::size_t out_size = 260);
    // The rest of a string whose opening quote has just been read; 0 at the end of the text,
    // when more than limit characters of script text are consumed or when out is full.
    int GetRestOfString(char* out, int limit, std::size_t out_size = 260);
    long GetPosition() const;
    long SetPosition(long offset, int unused = 0);
    int GetLineNumber() const;
    int eof() const;
    int Valid() const;
    void close();
    // Full path found by the search; empty when nothing was found.
    const char* GetFName() const { return path_; }

    // Raw access for the debugger's listing.
    const char* Text() const { return text_.data(); }
    std::size_t Length() const { return bytes_read_; }

private:
    bool is_delimiter(char c) const;
    bool is_token_char(char c) const;

    char path_[260];
    std::vector<char> text_;
    std::size_t read_pos_ = 0;
    std::size_t next_pos_ = 0;
    const char* delimiters_;
    const char* token_chars_;
    std::size_t bytes_read_ = 0;
    void* file_;
    unsigned long long file_size_ = 0;
};
