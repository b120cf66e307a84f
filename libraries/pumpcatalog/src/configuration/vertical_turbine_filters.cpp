/*
 * Predicates that pick out the lineshafts and pipe sizes to be dropped: true means that the item
 * breaks the limit, false that it may stay. A limit that is not set rejects nothing, so callers
 * can run the whole series of filters without testing first which limits exist.
 */
#include <tdr/pumpcatalog/configuration/vertical_turbine_filters.h>

#include <tdr/pipe_table/ptbl_file_reader.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace configuration {
namespace filters {

namespace {

// Ten times the double epsilon, in metres.
constexpr double diameter_tolerance = 10 * 2.220446049250313e-16;

bool set_and_not_empty(const boost::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

// Accepts the inch or the millimetre label, so callers need not say which system a label belongs
// to.
bool has_label(const pipe_table::size& size, const std::string& label)
{
    const std::wstring wide = pipe_table::widen(label);
    return size.label_in == wide || size.label_mm == wide;
}

bool specified_diameter_lineshaft_filter::operator()(const lineshaft_ptr& shaft) const
{
    // The tolerance absorbs rounding from unit conversion: a difference of 1e-15 m still matches,
    // 1e-14 m does not.
    return diameter_ && std::abs(diameter_->value() - shaft->diameter_m()) > diameter_tolerance;
}

bool specified_material_lineshaft_filter::operator()(const lineshaft_ptr& shaft) const
{
    if (!set_and_not_empty(key_)) return false;
    // A shaft without a material cannot satisfy a requested one, so it is rejected.
    return !shaft->material || shaft->material->key != *key_;
}

bool diameter_range_lineshaft_filter::operator()(const lineshaft_ptr& shaft) const
{
    const double d = shaft->diameter_m();
    // Both ends are inclusive: a shaft exactly at the minimum or maximum stays.
    return (min_ && d < min_->value()) || (max_ && d > max_->value());
}

bool specified_label_size_filter::operator()(const pipe_table::size& size) const
{
    return set_and_not_empty(label_) && !has_label(size, *label_);
}

min_max_label_size_filter::min_max_label_size_filter(boost::optional<std::string> label, bool lower,
                                                     const std::vector<pipe_table::size>& sizes)
    : label_(std::move(label)), lower_(lower)
{
    if (!set_and_not_empty(label_)) return;
    // Turns the label into the inside diameter of the first size that carries it. A label not
    // found in the list leaves the bound unset, and the filter then rejects nothing.
    for (const pipe_table::size& s : sizes) {
        if (has_label(s, *label_)) {
            bound_ = length_quantity::from_value(s.inside_diameter.value());
            return;
        }
    }
}

bool min_max_label_size_filter::operator()(const pipe_table::size& size) const
{
    if (!bound_) return false;
    const double d = size.inside_diameter.value();
    // Sizes are ranked by bore, not by label. With a lower bound of 0.10 m, a 0.08 m pipe is
    // dropped and a 0.10 m pipe stays.
    return lower_ ? d < bound_->value() : d > bound_->value();
}

} // namespace filters
} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
