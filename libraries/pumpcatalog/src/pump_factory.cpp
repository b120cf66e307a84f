#include <tdr/pumpcatalog/pump_factory.h>

#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/utility/logging.h>

#include <stdexcept>

namespace tdr {
namespace pump_catalog {

namespace {

const char centrifugal_name[] = "Centrifugal";
const char aodd_name[] = "AODD";
const char disc_name[] = "Disc";
const char regenerative_turbine_name[] = "Regenerative_Turbine";

enum class kind { centrifugal, aodd, disc, regenerative_turbine };

// A message-carrying exception of the base class the callers catch.
class unknown_pump_type : public std::exception {
public:
    const char* what() const noexcept override { return "make_pump(): Unknown pump type."; }
};

std::shared_ptr<CPump> create(kind k)
{
    switch (k) {
    case kind::aodd: {
        auto pump = std::make_shared<AODD_Pump>();
        pump->set_curves(std::make_shared<pumps::air_pressure_curve_container>());
        return pump;
    }
    case kind::disc:
        return std::make_shared<Disc_Pump>();
    case kind::regenerative_turbine: {
        auto pump = std::make_shared<pumps::regenerative_turbine>();
        pump->set_curves(std::make_shared<pumps::NPSH_curve_container>());
        return pump;
    }
    case kind::centrifugal:
        break;
    }
    return std::make_shared<CPump>();
}

} // namespace

std::shared_ptr<CPump> make_pump(bool aodd_catalog, const boost::optional<char>& first_curve_type,
                                 bool disc_pump_catalog)
{
    if (!first_curve_type) utility::throw_logged<std::domain_error>("make_pump(): Pump with no curves.", __FILE__, __LINE__);
    if (aodd_catalog || *first_curve_type == 'A') return create(kind::aodd);
    if (disc_pump_catalog) return create(kind::disc);
    if (*first_curve_type == 'N') return create(kind::regenerative_turbine);
    return create(kind::centrifugal);
}

std::shared_ptr<CPump> make_pump(const std::string& type_name)
{
    if (type_name == centrifugal_name) return create(kind::centrifugal);
    if (type_name == aodd_name) return create(kind::aodd);
    if (type_name == disc_name) return create(kind::disc);
    if (type_name == regenerative_turbine_name) return create(kind::regenerative_turbine);
    utility::log_error(unknown_pump_type().what(), __FILE__, __LINE__);
    throw unknown_pump_type();
}

std::string pump_type_name(const std::shared_ptr<const CPump>& pump)
{
    if (std::dynamic_pointer_cast<const Disc_Pump>(pump)) return disc_name;
    if (std::dynamic_pointer_cast<const AODD_Pump>(pump)) return aodd_name;
    if (std::dynamic_pointer_cast<const pumps::regenerative_turbine>(pump)) return regenerative_turbine_name;
    return centrifugal_name;
}

bool is_disc_pump(const std::shared_ptr<const CPump>& pump)
{
    return std::dynamic_pointer_cast<const Disc_Pump>(pump) != nullptr;
}

} // namespace pump_catalog
} // namespace tdr
