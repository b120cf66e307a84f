#pragma once
// Filters that narrow the catalog's lineshafts and column pipe sizes to those the criteria and
// the pump allow. Each answers true for a candidate that is to be dropped.

#include <tdr/pipe_table/table.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <boost/optional.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace configuration {
namespace filters {

using lineshaft_ptr = std::shared_ptr<vertical_turbine::lineshaft>;

class lineshaft_filter {
public:
    virtual ~lineshaft_filter() = default;
    virtual bool operator()(const lineshaft_ptr& shaft) const = 0;
};

class size_filter {
public:
    virtual ~size_filter() = default;
    virtual bool operator()(const pipe_table::size& size) const = 0;
};

// Drops, in one pass, every element the filter names; the rest keep their order.
template <class T, class Filter>
void apply_filter(std::vector<T>& items, const Filter& filter)
{
    items.erase(std::remove_if(items.begin(), items.end(), [&](const T& item) { return filter(item); }), items.end());
}

class specified_diameter_lineshaft_filter : public lineshaft_filter {
public:
    explicit specified_diameter_lineshaft_filter(boost::optional<length_quantity> diameter) : diameter_(diameter) {}
    bool operator()(const lineshaft_ptr& shaft) const override;

private:
    boost::optional<length_quantity> diameter_;
};

class specified_material_lineshaft_filter : public lineshaft_filter {
public:
    explicit specified_material_lineshaft_filter(boost::optional<std::string> key) : key_(std::move(key)) {}
    bool operator()(const lineshaft_ptr& shaft) const override;

private:
    boost::optional<std::string> key_;
};

class diameter_range_lineshaft_filter : public lineshaft_filter {
public:
    diameter_range_lineshaft_filter(boost::optional<length_quantity> min, boost::optional<length_quantity> max)
        : min_(min), max_(max)
    {
    }
    bool operator()(const lineshaft_ptr& shaft) const override;

private:
    boost::optional<length_quantity> min_;
    boost::optional<length_quantity> max_;
};

class specified_label_size_filter : public size_filter {
public:
    explicit specified_label_size_filter(boost::optional<std::string> label) : label_(std::move(label)) {}
    bool operator()(const pipe_table::size& size) const override;

private:
    boost::optional<std::string> label_;
};

// A bound on the inside diameter: that of the first size of the schedule with the label.
class min_max_label_size_filter : public size_filter {
public:
    // lower: sizes below the bound are dropped, else sizes above it. An empty label, or one
    // the schedule lacks, makes no bound.
    min_max_label_size_filter(boost::optional<std::string> label, bool lower, const std::vector<pipe_table::size>& sizes);
    bool operator()(const pipe_table::size& size) const override;

private:
    boost::optional<std::string> label_;
    bool lower_;
    boost::optional<length_quantity> bound_;
};

// Whether the text (8-bit, as criteria hold it) is one of the size's two labels.
bool has_label(const pipe_table::size& size, const std::string& label);

} // namespace filters
} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
