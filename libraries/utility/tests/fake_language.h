/*
 * Serves texts from an in-memory map through the language_source interface. The constructor
 * registers the object and the destructor sets the source to null, not back to an earlier one, so
 * two of these should not overlap in time.
 */
#pragma once
// A language table of a few texts, registered as the language source while it lives.

#include "tdr/utility/language_source.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

class fake_language : public tdr::utility::language_source {
public:
    explicit fake_language(std::map<int, std::string> texts = {}, char separator = '.')
        : texts_(std::move(texts)), separator_(separator)
    {
        tdr::utility::set_language_source(this);
    }
    ~fake_language() override { tdr::utility::set_language_source(nullptr); }
    fake_language(const fake_language&) = delete;
    fake_language& operator=(const fake_language&) = delete;

    int load_text(int number, char* buffer, int size) override
    {
        const auto it = texts_.find(number);
        if (it == texts_.end() || size <= 0) return 0;
        const std::size_t n = std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, it->second.data(), n);
        buffer[n] = '\0';
        // The full length is returned even when the copy was cut: a text of 10 in a buffer of 4
        // leaves 3 characters and a terminator, and returns 10.
        return static_cast<int>(it->second.size());
    }
    char decimal_separator() override { return separator_; }

private:
    std::map<int, std::string> texts_;
    char separator_;
};
