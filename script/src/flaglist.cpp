/*
 * Stores named integer values in parallel fixed arrays, of which the first count entries are in
 * use. Setting, reading and testing a value share one linear search that ignores case, so "Full"
 * and "FULL" are the same flag.
 */
#include <tdr/script/flaglist.h>

#include <cstring>
#include <strings.h>

FLAGLIST::FLAGLIST() : count(0)
{
    std::memset(names, 0, sizeof names);
    std::memset(values, 0, sizeof values);
}

int FLAGLIST::find(const char* name) const
{
    for (int i = 0; i < count; ++i)
        if (strcasecmp(names[i], name) == 0) return i;
    return -1;
}

int FLAGLIST::Set(const char* name, int value)
{
    const int i = find(name);
    if (i >= 0) {
        values[i] = value;
    } else if (count < capacity && std::strlen(name) < name_size) {
        // Only a new name that fits with its terminator is stored; GSS::DoSet reports a long name
        // or a full table beforehand.
        std::strcpy(names[count], name);
        values[count] = value;
        ++count;
    }
    return value;
}

int FLAGLIST::Get(const char* name) const
{
    const int i = find(name);
    // A flag that was never set reads as 0, like one set to FALSE.
    return i >= 0 ? values[i] : 0;
}

bool FLAGLIST::Has(const char* name) const
{
    return find(name) >= 0;
}

std::string FLAGLIST::Listing() const
{
    if (count == 0) return "No flags set";
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += names[i];
        out += " = ";
        out += values[i] ? "True" : "False";
        out += '\n';
    }
    return out;
}

void FLAGLIST::Debug(char* out, std::size_t out_size) const
{
    if (out_size == 0) return;
    const std::string text = Listing();
    const std::size_t n = text.size() < out_size ? text.size() : out_size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
