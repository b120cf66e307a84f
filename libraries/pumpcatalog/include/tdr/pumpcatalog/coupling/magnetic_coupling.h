#pragma once
// The magnetic drive of a magnetic-drive pump: the magnet chosen from the catalog's magnet
// table for the fluid temperature and pump power, and the power the containment can loses.

#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/quantities.h>
#include <tdr/utility/text_table.h>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>

#include <map>
#include <memory>
#include <string>

class CFluid;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace calcs {
class configured_hydraulics;
}

namespace coupling {

using settings_map = std::map<std::string, std::string>;

struct magnet_info {
    std::string vendor_id;
    std::string impeller_id;
    std::string size;
    // No magnet fits.
    bool is_error = false;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("vendor_id", vendor_id);
        ar& make_nvp("impeller_id", impeller_id);
        ar& make_nvp("size", size);
        if (version >= 2)
            ar& make_nvp("is_error", is_error);
        else if (Archive::is_loading::value)
            is_error = false;
    }
};

// Chooses a magnet for one pump: looks the pump's type, synchronous speed and size up in the
// magnet table, then the fluid temperature and the pump power. The property texts are the
// pump's; the magnet's name replaces those the settings name.
class magnetic_pump {
public:
    // Temperature in °F; no synchronous speed is looked up as "9999".
    magnetic_pump(std::shared_ptr<CTextTable> table, double temperature_f, std::string size, std::string mfg_type,
                  std::string vendor_id, std::string impeller_id, boost::optional<speed_quantity> synch_speed,
                  const settings_map& settings);
    virtual ~magnetic_pump() = default;

    // Power in hp; added: the drive's added hp, 0 when none. False when there is no table, when
    // the table lists the pump but none of its magnets is rated for the temperature or the
    // power, and when a pump without a vendor id of its own is not listed.
    bool select_magnet(double power_hp, double& added_hp);

    std::string size;
    std::string mfg_type;
    std::string vendor_id;
    std::string impeller_id;

private:
    std::string lookup(const std::string& column, CTextTable::criteria extra, bool single) const;
    // The first rating of the list not below the value; "*" first matches anything.
    static boost::optional<std::string> rating_for(const std::string& list, double value);
    // listed: the table has ratings for the pump's type, speed and size.
    bool fail(bool listed);

    std::shared_ptr<CTextTable> table_;
    double power_hp_ = 0.0;
    double temperature_f_;
    std::string speed_text_;
    std::string added_hp_column_;
    std::string error_text_;
    std::string impeller_id_setting_;
    std::string size_setting_;
    std::string vendor_id_setting_;
};

class magnetic_coupling : public coupling {
public:
    magnetic_coupling() = default;
    // Sized for the pump at that power (hp) and the fluid's temperature. No fitting magnet is
    // no exception: the magnet's error flag says so. Without a fluid no magnet is chosen.
    magnetic_coupling(const CPump& pump, double power_hp, const std::shared_ptr<CFluid>& fluid,
                      std::shared_ptr<CTextTable> hp_table, settings_map settings);
    // Sized for the power (hp) with the magnet table; the texts start as the pump's.
    magnetic_coupling(magnetic_pump sizing, double power_hp, std::shared_ptr<CTextTable> hp_table,
                      settings_map settings);

    // The magnet texts, the can loss, the settings and the table contents; not the error flag.
    bool equals(const coupling& other) const override;
    std::shared_ptr<coupling> clone() const override;
    std::shared_ptr<coupling_transform_factory> make_transform_factory() const override;
    void accept(utility::visitor& v) const override;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("coupling", boost::serialization::base_object<coupling>(*this));
        ar& make_nvp("magnet", magnet);
        ar& make_nvp("can_loss", can_loss);
        if (version >= 1)
            ar& make_nvp("settings", settings);
        else if (Archive::is_loading::value)
            settings.clear();
        if (version >= 2)
            ar& make_nvp("hp_table", hp_table);
        else if (Archive::is_loading::value)
            hp_table.reset();
    }

    magnet_info magnet;
    // Added power of the drive, hp of 746 W.
    double can_loss = 0.0;
    std::shared_ptr<CTextTable> hp_table;
    // The catalog's names of the magnet table columns and what the magnet name replaces.
    settings_map settings;
};

// The power in hp at the minimum flow of a configuration, from which its magnet is sized; empty
// when that point or its power is missing.
boost::optional<double> magnet_sizing_power(const calcs::configured_hydraulics& hydraulics, const CPump& pump);

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::coupling::magnet_info, 2)
BOOST_CLASS_VERSION(tdr::pump_catalog::coupling::magnetic_coupling, 2)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::coupling::magnet_info, "tdr::pump_catalog::coupling::magnet_info")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::coupling::magnetic_coupling, "tdr::pump_catalog::coupling::magnetic_coupling")
