#pragma once
// Groups of result fields: a group whose evaluation fails costs only its own fields, while a
// failing sink ends the walk.

#include <tdr/pumpcatalog/selection_list/field_collector.h>
#include <tdr/utility/logging.h>

#include <exception>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

// Passes every text on and notes when the target fails, so that a failing sink can be told
// from a failing evaluation.
class watched_sink final : public field_collector {
public:
    explicit watched_sink(field_collector& target) : target(target) {}

    void set_field(const std::string& name, const std::string& text) override
    {
        forward([&] { target.set_field(name, text); });
    }
    void set_field_or_missing(const std::string& name, const std::string& text) override
    {
        forward([&] { target.set_field_or_missing(name, text); });
    }

    bool failed = false;

private:
    template <class F>
    void forward(F&& f)
    {
        try {
            f();
        } catch (...) {
            failed = true;
            throw;
        }
    }

    field_collector& target;
};

// Runs one group; when its evaluation throws, the failure is logged and each of its names is
// written "---".
template <class F>
void field_group(watched_sink& sink, const std::vector<std::string>& fields, F&& write)
{
    try {
        write();
    } catch (const std::exception& e) {
        if (sink.failed) throw;
        const std::string which =
            fields.empty() ? std::string("Result fields") : "The result fields from \"" + fields.front() + "\" on";
        utility::log_error(which + " could not be evaluated: " + e.what(), __FILE__, __LINE__);
        for (const auto& n : fields) sink.set_field(n, missing_field);
    }
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
