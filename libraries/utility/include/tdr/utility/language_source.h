#pragma once
// The helpers here take language texts and the decimal separator from the language object,
// which lives in the toolkit library above this one. It registers itself at start-up; until
// then texts are missing and the separator is '.'.

#include <string>

namespace tdr {
namespace utility {

class language_source {
public:
    virtual ~language_source() = default;
    // Copies at most size - 1 characters of the text of `number` and a terminator into buffer and
    // returns the text's full length; 0 (buffer untouched) when the number has no text.
    virtual int load_text(int number, char* buffer, int size) = 0;
    virtual char decimal_separator() = 0;
    // The current language's display name; "English" when there is no name.
    virtual std::string language_name() { return "English"; }
    // The English (United States) text of a number whatever the current language; empty when
    // there is none.
    virtual std::string english_text(int /*number*/) { return {}; }
};

// The source is not owned; pass nullptr before it goes away.
void set_language_source(language_source* source);
language_source* get_language_source();

char language_decimal_separator();
// The text of a number, empty when there is none.
std::string load_language_text(int number);
std::string load_english_text(int number);
// "English" until a language source is registered.
std::string language_name();

} // namespace utility
} // namespace tdr
