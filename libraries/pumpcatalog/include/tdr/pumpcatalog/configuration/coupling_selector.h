#pragma once
// A catalog's coupling selector: what the configuration builders ask for the couplings that fit
// a configuration. The magnetic kind sizes the magnetic drive from the catalog's magnet table;
// the vertical-turbine kind combines the catalog's lineshafts, column pipes and seals.

#include <tdr/datatables/dynamic_quantity.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>
#include <tdr/utility/text_table.h>

#include <boost/optional.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFluid;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace calcs {
class configured_hydraulics;
}
namespace coupling {
class coupling;
}

namespace configuration {

using coupling_list = std::vector<std::shared_ptr<coupling::coupling>>;

// Criteria that name a seal, column pipe size, lineshaft material or diameter the catalog does
// not have. They concern every pump, so a search ends with them instead of skipping one pump.
struct criteria_error {
    virtual ~criteria_error() = default;
};
template <class Base>
struct criteria_exception : Base, criteria_error {
    using Base::Base;
};

// What a coupling selector reads of the selection criteria, which the criteria record
// provides; the selectors stay below the search that owns the record.
struct coupling_criteria {
    using length_quantity = tdr::units::dynamic_quantity<tdr::units::length>;

    virtual ~coupling_criteria() = default;
    virtual std::shared_ptr<CFluid> get_fluid() const = 0;

    boost::optional<std::string> seal_key;
    boost::optional<length_quantity> setting_depth;
    boost::optional<std::string> column_pipe_schedule;
    boost::optional<std::string> column_pipe_size;
    boost::optional<std::string> lineshaft_material;
    boost::optional<length_quantity> lineshaft_diameter;
};

class coupling_selector {
public:
    virtual ~coupling_selector() = default;
    // One coupling per one that fits the configuration and the criteria; possibly none.
    virtual coupling_list select(const calcs::configured_hydraulics& hydraulics, const coupling_criteria& criteria,
                                 const CPump& pump) const = 0;
    // Whether the selector takes part in this search.
    virtual bool applies(const coupling_criteria&) const { return true; }
    // True for the very same object, false for another kind, else the kind's own comparison.
    virtual bool equals(const coupling_selector& other) const = 0;

    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }
};

class magnetic_coupling_selector : public coupling_selector {
public:
    // The magnetic drive sized for the power at the configuration's minimum flow; none when
    // that point or its power is missing.
    coupling_list select(const calcs::configured_hydraulics& hydraulics, const coupling_criteria& criteria,
                         const CPump& pump) const override;
    // Equal settings, and both without a magnet table or both with equal tables.
    bool equals(const coupling_selector& other) const override;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("coupling_selector", boost::serialization::base_object<coupling_selector>(*this));
        if (version >= 1) {
            ar& make_nvp("hp_table", hp_table);
            ar& make_nvp("settings", settings);
        } else if (Archive::is_loading::value) {
            hp_table.reset();
            settings.clear();
        }
    }

    // The magnet table, shared with the couplings made from it.
    std::shared_ptr<CTextTable> hp_table;
    // The magnet table's column names and the other coupling settings.
    std::map<std::string, std::string> settings;
};

class vertical_turbine_coupling_selector : public coupling_selector {
public:
    vertical_turbine_coupling_selector() = default;
    explicit vertical_turbine_coupling_selector(std::shared_ptr<vertical_turbine::column_data> data)
        : column_data(std::move(data))
    {
    }
    // Every lineshaft with every column pipe size wider than it that the criteria and the
    // pump's constraints allow, with the criteria's seal. Unknown seal keys, sizes, materials
    // and diameters are logged and thrown.
    coupling_list select(const calcs::configured_hydraulics& hydraulics, const coupling_criteria& criteria,
                         const CPump& pump) const override;
    // A setting depth other than 0 and a column pipe schedule are given.
    bool applies(const coupling_criteria& criteria) const override;
    // The column data compared by value.
    bool equals(const coupling_selector& other) const override;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("coupling_selector", boost::serialization::base_object<coupling_selector>(*this));
        ar& make_nvp("column_data", column_data);
    }

    std::shared_ptr<vertical_turbine::column_data> column_data;
};

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::configuration::coupling_selector)
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::coupling_selector, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::magnetic_coupling_selector, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::vertical_turbine_coupling_selector, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::magnetic_coupling_selector,
                        "tdr::pump_catalog::configuration::magnetic_coupling_selector")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::vertical_turbine_coupling_selector,
                        "tdr::pump_catalog::configuration::vertical_turbine_coupling_selector")
