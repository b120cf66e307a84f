/*
 * Answers language queries by forwarding them to the one language_source that set_language_source
 * installed, whose pointer is the state every function here shares. With none installed the
 * answers are fixed defaults: a '.' separator, the name "English", the id 1033, the caller's text
 * unchanged, or an empty or null result. The source is not owned here, so whoever installs it must
 * keep it alive at least until it is replaced. Queries read the pointer once into a local, so the
 * null test and the call after it use the same object even if another thread swaps it in between.
 */
#include "tdr/utility/language_source.h"

#include <atomic>
#include <vector>

namespace tdr {
namespace utility {

namespace {
std::atomic<language_source*> current_source{nullptr};
}

void set_language_source(language_source* source) { current_source = source; }
language_source* get_language_source() { return current_source; }

char language_decimal_separator()
{
    language_source* source = current_source;
    return source != nullptr ? source->decimal_separator() : '.';
}

std::string load_language_text(int number)
{
    language_source* source = current_source;
    if (source == nullptr) return {};
    std::vector<char> buffer(256, '\0');
    int length = source->load_text(number, buffer.data(), static_cast<int>(buffer.size()));
    if (length <= 0) return {};
    // A length that leaves no room for the terminator is taken as text that did not fit, and the
    // text is fetched again: a returned 300 leads to a second call with 301 bytes.
    if (length >= static_cast<int>(buffer.size())) {
        buffer.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = source->load_text(number, buffer.data(), static_cast<int>(buffer.size()));
        if (length <= 0) return {};
    }
    // The text ends at the first NUL; the returned length only decides the buffer size.
    return std::string(buffer.data());
}

std::string load_english_text(int number)
{
    language_source* source = current_source;
    return source != nullptr ? source->english_text(number) : std::string();
}

std::string language_name()
{
    language_source* source = current_source;
    return source != nullptr ? source->language_name() : std::string("English");
}

// The language goes to the source installed at the moment of deletion, so it has to be released
// before its source is replaced or cleared.
void language_deleter::operator()(CLanguage* language) const
{
    language_source* source = current_source;
    if (language != nullptr && source != nullptr) source->delete_language(language);
}

language_ptr make_language(int langid)
{
    language_source* source = current_source;
    return language_ptr(source != nullptr ? source->new_language(langid) : nullptr);
}

CLanguage* process_language()
{
    language_source* source = current_source;
    return source != nullptr ? source->process_language() : nullptr;
}

int language_id(const CLanguage& language)
{
    language_source* source = current_source;
    return source != nullptr ? source->language_id(language) : 1033;
}

std::string localize_decimal(const CLanguage& language, const std::string& text)
{
    language_source* source = current_source;
    return source != nullptr ? source->localize_decimal(language, text) : text;
}

std::string language_text(const CLanguage& language, int number)
{
    language_source* source = current_source;
    return source != nullptr ? source->text_of(language, number) : std::string();
}

std::string with_language_name(const CLanguage& language, const std::string& text, std::size_t size, int langid)
{
    language_source* source = current_source;
    return source != nullptr ? source->with_language_name(language, text, size, langid) : text;
}

std::vector<int> available_languages(const CLanguage& language)
{
    language_source* source = current_source;
    return source != nullptr ? source->available_languages(language) : std::vector<int>();
}

std::string language_code(const CLanguage& language, int langid)
{
    language_source* source = current_source;
    return source != nullptr ? source->language_code(language, langid) : std::string();
}

} // namespace utility
} // namespace tdr
