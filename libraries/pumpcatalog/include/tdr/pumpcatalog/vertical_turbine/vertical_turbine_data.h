#pragma once
// The catalog data from which vertical-turbine configurations are assembled: lineshaft
// materials, lineshafts, lineshaft seals, and the column data (lineshafts, column pipes, seals).

#include <tdr/datatables/unitvalue.h>
#include <tdr/pipe_table/table.h>
#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/units/systems/si/area.hpp>
#include <boost/units/systems/si/length.hpp>
#include <boost/units/systems/si/mass.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace vertical_turbine {

using pressure_quantity = units::base_quantity<units::pressure>;
using area_quantity = units::base_quantity<units::area>;
using mass_per_length_quantity = boost::units::quantity<
    boost::units::divide_typeof_helper<boost::units::si::mass, boost::units::si::length>::type, double>;

struct material {
    density_quantity density = density_quantity::from_value(0.0);
    pressure_quantity modulus_of_elasticity = pressure_quantity::from_value(0.0);
    // The allowed shear stress.
    pressure_quantity max_sheer_stress = pressure_quantity::from_value(0.0);
    std::string product_name;
    std::string common_name;
    // What criteria name the material by.
    std::string key;

    bool operator==(const material& o) const;
    bool operator!=(const material& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("density", density);
        ar& make_nvp("modulus_of_elasticity", modulus_of_elasticity);
        ar& make_nvp("max_sheer_stress", max_sheer_stress);
        ar& make_nvp("product_name", product_name);
        ar& make_nvp("common_name", common_name);
        ar& make_nvp("key", key);
    }
};

struct lineshaft {
    // The nominal diameter in the unit the catalog gives it.
    UnitValue<LENGTH> diameter;
    // The root diameter.
    length_quantity minor_size = length_quantity::from_value(0.0);
    mass_per_length_quantity coupling_mass_per_length = mass_per_length_quantity::from_value(0.0);
    std::shared_ptr<material> material;

    // Value comparison, the materials included.
    bool operator==(const lineshaft& o) const;
    bool operator!=(const lineshaft& o) const { return !(*this == o); }
    // The nominal diameter in metres.
    double diameter_m() const;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("diameter", diameter);
        ar& make_nvp("minor_size", minor_size);
        ar& make_nvp("coupling_mass_per_length", coupling_mass_per_length);
        ar& make_nvp("material", material);
    }
};

class seal_type {
public:
    seal_type() = default;
    seal_type(std::string product_name, std::string common_name, std::string key)
        : product_name(std::move(product_name)), common_name(std::move(common_name)), key(std::move(key))
    {
    }
    virtual ~seal_type() = default;
    // The shaft-sleeve area of this seal on that lineshaft.
    virtual boost::optional<area_quantity> sleeve_area(const std::shared_ptr<const lineshaft>& shaft) const = 0;
    virtual bool equals(const seal_type& other) const = 0;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("product_name", product_name);
        ar& make_nvp("common_name", common_name);
        ar& make_nvp("key", key);
    }

    std::string product_name;
    std::string common_name;
    std::string key;

protected:
    bool same_texts(const seal_type& o) const
    {
        return product_name == o.product_name && common_name == o.common_name && key == o.key;
    }
};

// Sleeve area proportional to the lineshaft diameter.
class function_seal : public seal_type {
public:
    function_seal() = default;
    function_seal(std::string product_name, std::string common_name, std::string key, double functional_factor)
        : seal_type(std::move(product_name), std::move(common_name), std::move(key)),
          functional_factor(functional_factor)
    {
    }
    // The diameter's number as stored, in its own unit, times the factor, taken as m².
    boost::optional<area_quantity> sleeve_area(const std::shared_ptr<const lineshaft>& shaft) const override;
    bool equals(const seal_type& other) const override;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("seal_type", boost::serialization::base_object<seal_type>(*this));
        ar& make_nvp("functional_factor", functional_factor);
    }

    double functional_factor = 0.0;
};

// Sleeve areas listed per lineshaft of the catalog's own list.
class lineshaft_listed_seal : public seal_type {
public:
    using area_map = std::map<std::shared_ptr<const lineshaft>, area_quantity>;

    lineshaft_listed_seal() = default;
    lineshaft_listed_seal(std::string product_name, std::string common_name, std::string key, area_map sleeve_areas)
        : seal_type(std::move(product_name), std::move(common_name), std::move(key)),
          sleeve_areas(std::move(sleeve_areas))
    {
    }
    // Found by object identity: only the very lineshaft objects of the catalog are listed.
    boost::optional<area_quantity> sleeve_area(const std::shared_ptr<const lineshaft>& shaft) const override;
    bool equals(const seal_type& other) const override;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("seal_type", boost::serialization::base_object<seal_type>(*this));
        ar& make_nvp("sleeve_areas", sleeve_areas);
    }

    area_map sleeve_areas;
};

// The content of a lineshaft archive; the lineshafts' materials point into `materials`.
struct vertical_turbine_data {
    std::vector<std::shared_ptr<lineshaft>> lineshafts;
    std::vector<std::shared_ptr<seal_type>> seals;
    std::vector<std::shared_ptr<material>> materials;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("lineshafts", lineshafts);
        ar& make_nvp("seals", seals);
        ar& make_nvp("materials", materials);
    }
};

class column_data {
public:
    column_data() = default;
    column_data(std::vector<std::shared_ptr<lineshaft>> lineshafts, pipe_table::table pipes,
                std::vector<std::shared_ptr<seal_type>> seals)
        : lineshafts(std::move(lineshafts)), pipes(std::move(pipes)), seals(std::move(seals))
    {
    }
    column_data(const column_data&) = default;
    virtual ~column_data() = default;

    // Lineshafts and seals compared by value, pair by pair in order.
    bool operator==(const column_data& o) const;
    bool operator!=(const column_data& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("lineshafts", lineshafts);
        ar& make_nvp("pipes", pipes);
        ar& make_nvp("seals", seals);
    }

    std::vector<std::shared_ptr<lineshaft>> lineshafts;
    pipe_table::table pipes;
    std::vector<std::shared_ptr<seal_type>> seals;
};

// The column data of a legacy catalog: the lineshaft archive (an XML archive holding one
// vertical_turbine_data under "vertical_turbine_archive") and the column pipe table file.
// An archive without lineshafts is logged and thrown as std::runtime_error.
std::shared_ptr<column_data> make_column_data(const std::string& lineshaft_file, const std::string& pipe_table_file);

} // namespace vertical_turbine
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::material, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::lineshaft, 0)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::vertical_turbine::seal_type)
BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::seal_type, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::function_seal, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::lineshaft_listed_seal, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::vertical_turbine_data, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::vertical_turbine::column_data, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::vertical_turbine::function_seal,
                        "tdr::pump_catalog::vertical_turbine::function_seal")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::vertical_turbine::lineshaft_listed_seal,
                        "tdr::pump_catalog::vertical_turbine::lineshaft_listed_seal")
