#pragma once
// The sinks of a result's named display texts. The names are a stored format: the custom
// printout makes them the columns of its results table, and report programs read them back.

#include <map>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

// The one marker of a value that is not known, the same in every field.
extern const char* const missing_field;

struct field_collector {
    virtual void set_field(const std::string& name, const std::string& text) = 0;
    // An empty text is stored as the missing marker.
    virtual void set_field_or_missing(const std::string& name, const std::string& text) = 0;

protected:
    // Sinks live on the caller's stack and are used through references, never deleted as one.
    ~field_collector() = default;
};

// A sink bound to a target that must outlive it; a later text under a name replaces an earlier.
template <class Target>
class map_field_collector;

template <>
class map_field_collector<std::map<std::string, std::string>> final : public field_collector {
public:
    explicit map_field_collector(std::map<std::string, std::string>& target) : target(target) {}

    void set_field(const std::string& name, const std::string& text) override { target[name] = text; }
    void set_field_or_missing(const std::string& name, const std::string& text) override
    {
        target[name] = text.empty() ? std::string(missing_field) : text;
    }

private:
    std::map<std::string, std::string>& target;
};

// Fixed notation with six decimals, for the numeric columns of the pump properties table.
std::string format_double_field(double value);

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
