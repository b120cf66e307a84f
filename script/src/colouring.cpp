/*
 * Splits one line of a script into coloured runs for the debugger's listing. It scans from the
 * start of the text, because a string or nested comment that colours the wanted line may have
 * opened on an earlier one, but it stores runs just for that line. Words are tested as command,
 * then keyword, then plain; the caller supplies the command test, so no command table is needed
 * here.
 */
#include "colouring.h"
#include "token_chars.h"

#include <cstring>
#include <strings.h>

namespace script_colouring {
namespace {

using script_tokens::delimiter_chars;
using script_tokens::token_chars;

bool is_token_char(char c)
{
    // strchr also finds the terminator when asked for '\0', so without the first test a zero byte
    // in the text would count as a token character.
    return c != '\0' && std::strchr(token_chars, c) != nullptr;
}

bool is_delimiter(char c)
{
    return c != '\0' && std::strchr(delimiter_chars, c) != nullptr;
}

} // namespace

bool IsKeyword(const std::string& word)
{
    static const char* const keywords[] = {"CATALOGS", "TABLES", "DESIGNS", "TOOLS", "PROJECTS", "SOURCE",
                                           "CURVES",   "DEST",   "WINDOWS", "SYSTEM", "TEMP",   "APPDIR",
                                           "APPLOCAL", "PATH",   "MYDOCS",  "INI",    "TRUE",   "FALSE",
                                           "RUN",      "WAIT",   "ONE",     "MANY",   "ALL",    "REQUIRED"};
    for (const char* keyword : keywords)
        if (strcasecmp(keyword, word.c_str()) == 0) return true;
    return false;
}

std::vector<piece> ColourLine(const char* text, std::size_t length, int line,
                              const std::function<bool(const std::string&)>& is_command)
{
    std::vector<piece> pieces;
    int current = 0;
    std::size_t line_start = 0;
    bool in_string = false;
    int comment_depth = 0;

    // Adds text[from, to) in a colour when it lies on the wanted line.
    auto add = [&](std::size_t from, std::size_t to, COLORREF colour) {
        // Touching runs of one colour become one piece: the four characters of "ab" at offsets 3
        // to 6 are added one by one and end up as the single piece 3 to 7.
        if (current != line || from >= to) return;
        if (!pieces.empty() && pieces.back().colour == colour && pieces.back().end == from - line_start)
            pieces.back().end = to - line_start;
        else
            pieces.push_back(piece{from - line_start, to - line_start, colour});
    };

    std::size_t i = 0;
    while (i < length && current <= line) {
        const char c = text[i];
        // Line ends are handled before the string and comment states, so an open string or comment
        // survives them. In a, \r, \n, b the \r starts a new line and the \n moves its start to 3,
        // which gives b offset 0. A \n without a \r before it is skipped and starts no line.
        if (c == '\r' || c == '\n') {
            if (c == '\r') {
                ++current;
                line_start = i + 1;
                if (i + 1 < length && text[i + 1] == '\n') {
                    ++i;
                    line_start = i + 1;
                }
            }
            ++i;
            continue;
        }
        if (in_string) {
            add(i, i + 1, string_colour);
            if (c == '"') in_string = false;
            ++i;
        } else if (comment_depth > 0) {
            // Comments nest: in <a<b>c> the depth goes 1, 2, 1, 0, so c is still comment. A quote
            // in here opens no string.
            add(i, i + 1, comment_colour);
            if (c == '<') ++comment_depth;
            if (c == '>') --comment_depth;
            ++i;
        } else if (c == '"') {
            in_string = true;
            add(i, i + 1, string_colour);
            ++i;
        } else if (c == '<') {
            comment_depth = 1;
            add(i, i + 1, comment_colour);
            ++i;
        } else if (is_delimiter(c)) {
            add(i, i + 1, delimiter_colour);
            ++i;
        } else if (is_token_char(c)) {
            std::size_t end = i;
            while (end < length && is_token_char(text[end])) ++end;
            const std::string word(text + i, end - i);
            add(i, end, is_command(word) ? command_colour : IsKeyword(word) ? keyword_colour : plain_colour);
            i = end;
        } else {
            add(i, i + 1, plain_colour);
            ++i;
        }
    }
    return pieces;
}

} // namespace script_colouring
