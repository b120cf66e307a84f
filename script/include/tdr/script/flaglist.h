#pragma once
// The named true/false flags of one script run.

#include <tdr/script/export.h>

#include <cstddef>
#include <string>

class SCRIPT_API FLAGLIST {
public:
    static constexpr int capacity = 32;
    static constexpr std::size_t name_size = 32;

    FLAGLIST();
    // Stores the value under the name (case ignored); a new name takes the next free slot.
    // A name that does not fit its field or a full list stores nothing (callers check first).
    int Set(const char* name, int value);
    int Get(const char* name) const;
    bool Has(const char* name) const;
    bool Full() const { return count >= capacity; }
    // The listing of all flags, cut to fit out_size.
    void Debug(char* out, std::size_t out_size) const;
    std::string Listing() const;

private:
    int find(const char* name) const;

    int count;
    char names[capacity][name_size];
    int values[capacity];
};
