#pragma once
// The helpers here take language texts and the decimal separator from the language object,
// which lives in the toolkit library above this one. It registers itself at start-up; until
// then texts are missing and the separator is '.'.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The toolkit's language object. The libraries below the toolkit hold it by pointer only and
// have the language source act on it.
class CLanguage;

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

    // Language objects: the process-wide one, private ones of a LANGID (nullptr when none can
    // be made), and what is asked of one.
    virtual CLanguage* process_language() { return nullptr; }
    virtual CLanguage* new_language(int /*langid*/) { return nullptr; }
    virtual void delete_language(CLanguage* /*language*/) {}
    virtual int language_id(const CLanguage& /*language*/) { return 1033; }
    // The decimal points of numbers in the text turned into the language's decimal separator.
    virtual std::string localize_decimal(const CLanguage& /*language*/, const std::string& text) { return text; }
    // The text of a number in the given language object; empty when there is none.
    virtual std::string text_of(const CLanguage& /*language*/, int /*number*/) { return {}; }
    // The text with the display name of language `langid` (0: the object's own) appended as the
    // language object appends it, kept shorter than size; the text itself when there is none.
    virtual std::string with_language_name(const CLanguage& /*language*/, const std::string& text,
                                           std::size_t /*size*/, int /*langid*/)
    {
        return text;
    }
    // The LANGIDs of the table's columns, in column order, and the code ("de", "pt-BR") of one.
    virtual std::vector<int> available_languages(const CLanguage& /*language*/) { return {}; }
    virtual std::string language_code(const CLanguage& /*language*/, int /*langid*/) { return {}; }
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

// A private language object goes back to the source that made it.
struct language_deleter {
    void operator()(CLanguage* language) const;
};
using language_ptr = std::unique_ptr<CLanguage, language_deleter>;
// Empty until a language source is registered.
language_ptr make_language(int langid);
CLanguage* process_language();
int language_id(const CLanguage& language);
std::string localize_decimal(const CLanguage& language, const std::string& text);
// The text of a number in the given language object, empty when there is none.
std::string language_text(const CLanguage& language, int number);
std::string with_language_name(const CLanguage& language, const std::string& text, std::size_t size, int langid);
// Empty until a language source is registered.
std::vector<int> available_languages(const CLanguage& language);
std::string language_code(const CLanguage& language, int langid);

} // namespace utility
} // namespace tdr
