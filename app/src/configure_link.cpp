// The configurator address of the Configure Pump command.
#include "configure_link.h"

#include "program.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/text_utils.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;
using tdr::pump_catalog::configuration::options;

ConfigureOpener opener = nullptr;

// Every byte of the value percent-encoded, however long the value is.
std::string encoded(const std::string& text)
{
    std::vector<char> out(text.size() * 3 + 1);
    UrlEncode(text.c_str(), out.data(), out.size());
    return out.data();
}

std::string whole(long long value) { return std::to_string(value); }

// "%g" writes large and small numbers with an exponent, "1e+06", whose "+" a web server reads
// as a blank: numbers are encoded like the texts.
std::string number(double value) { return encoded(FormatGeneral(value)); }

// Plain pumps: "DEMO 60" is the catalog "DEMO" for 60 Hz. Other kinds: the name up to its first ".".
void split_catalog_name(const std::string& catalog_name, bool plain, std::string& name, std::string& frequency)
{
    name = catalog_name;
    frequency.clear();
    if (!plain) {
        const std::size_t dot = name.find('.');
        if (dot != std::string::npos) name.erase(dot);
        return;
    }
    std::size_t at = name.find("50");
    if (at == std::string::npos) at = name.find("60");
    if (at == std::string::npos) return;
    frequency = name.substr(at, 2);
    name.erase(at);
    if (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
}

// The graph window works on a clone, so the catalog's entry is found by the pump's identifier.
bool catalog_position(const CPumpCatalog& catalog, const CPump& pump, std::size_t& position)
{
    if (pump.get_id().is_nil()) return false;
    for (std::size_t i = 0; i < catalog.pumps.size(); ++i) {
        if (catalog.pumps[i] && catalog.pumps[i]->get_id() == pump.get_id()) {
            position = i;
            return true;
        }
    }
    return false;
}

} // namespace

std::string ConfigureSiteId() { return program_setting("CONFIGURE", "", std::string::npos); }

std::string ConfiguratorAddress() { return program_setting("ConfigureAddress", "", std::string::npos); }

bool ConfigureOffered() { return !ConfigureSiteId().empty(); }

std::string ConfigureLinkAddress(const std::string& configurator, const std::string& site_id,
                                 const CPumpCatalog& catalog, CPump& pump, const options& o,
                                 const CPumpSelection& criteria)
{
    const std::shared_ptr<Units> shared_units = criteria.get_units();
    const Units& units = shared_units ? *shared_units : Units::Default();
    const std::shared_ptr<CFluid> fluid = criteria.get_fluid();
    const auto& props = pump.props;

    std::string name, frequency;
    split_catalog_name(catalog.get_catalog_name(), pump.is_pump_type(0), name, frequency);
    std::string address = configurator + "?NAM=" + encoded(name) + "&FRQ=" + encoded(frequency);
    address += "&SID=" + encoded(site_id) + "&MAN=" + encoded(catalog.get_catalog_vendor());
    address += "&CVER=" + encoded(catalog.get_catalog_version());
    address += "&TYP=" + encoded(props.mfg_type);
    std::size_t position = 0;
    if (catalog_position(catalog, pump, position)) address += "&UID=" + whole(static_cast<long long>(position));
    address += "&VID=" + encoded(props.vendor_id);
    address += "&IID=" + encoded(props.impeller_id);

    const tdr::pump_catalog::configured_pump configured = pump.make_configured_pump(o);
    const auto& curve = configured.hydraulics.curve;
    address += "&SZ=" + encoded(props.size) + "&STG=" + whole(o.stage_count()) + "&NSPD=" + whole(curve.Speed());
    if (pump.get_curve_type() == 'L')
        address += "&TRM=" + encoded(curve.get_label(criteria.get_language())) +
                   "&LBL=" + whole(static_cast<long long>(curve.Trim()));
    else
        address += "&TRM=" + number(curve.Trim()) + "&LBL=0";
    const Motor motor = configured.motor ? *configured.motor : Motor();
    const bool horsepower = units.GetUserUnit(POWER) == tdr::datatables::unit_ids::horsepower;
    address += "&CMTR=" + number(motor.get_power(horsepower).value()) + "&CFRM=" + encoded(motor.get_frame());

    const int user_flow = units.GetUserUnit(FLOW);
    address += "&UNT=" + whole(units.IsUS() ? 1 : 0) + "&FUNT=" + encoded(units.GetUserUnitLabel(FLOW)) +
               "&CFCT=" + number(units.Convert(FLOW, 1.0, user_flow, tdr::datatables::unit_ids::us_gpm, fluid.get()));

    std::string fluid_name;
    double temperature = 0, gravity = 0, viscosity = 0;
    if (fluid) {
        fluid_name = fluid->GetName();
        const auto t = fluid->GetTemperature();
        temperature = units.ConvertToUser(TEMPERATURE, t.value(), t.unit());
        gravity = fluid->GetSpecificGravity();
        const auto v = fluid->GetViscosity();
        viscosity = units.ConvertToUser(VISCOSITY, v.value(), v.unit(), fluid.get());
    }
    const int atmosphere_unit = units.IsUS() ? tdr::datatables::unit_ids::psi : tdr::datatables::unit_ids::kilopascals;
    address += "&FLD=" + encoded(fluid_name) + "&TMP=" + number(temperature) + "&SG=" + number(gravity) +
               "&VSC=" + number(viscosity) + "&ATMPRS=" + number(units.GetAtmosphericPressure(atmosphere_unit, false));

    address += "&FLO=" + number(criteria.get_design_flow_value()) + "&TDH=" + number(criteria.get_design_head_value()) +
               "&TOL=" + number(criteria.get_near_miss_percent().value_or(0.0)) + "&RBP=" + whole(criteria.get_dp_to_bep());

    if (o.motor_selector && !o.motor_selector->standard().empty() && !o.motor_selector->enclosure().empty())
        address += "&STN=" + encoded(o.motor_selector->standard()) + "&ENC=" + encoded(o.motor_selector->enclosure()) +
                   "&MST=" + whole(criteria.get_motor_sizing_method());

    const auto& npsha = criteria.get_npsh_available();
    address += "&NPSH=" + number(units.ConvertToUser(NPSH, npsha.get_npsha().value(), npsha.get_npsha().unit(),
                                                     fluid.get())) +
               "&NSAF=" + number(npsha.get_margin_ratio());

    std::vector<Point> control(5, Point{0.0, 0.0});
    if (!criteria.get_resistance_curves().empty()) {
        const auto points = criteria.get_resistance_curves().front().GetControlPoints();
        for (std::size_t i = 0; i < points.size() && i < control.size(); ++i) control[i] = points[i];
    }
    const double far_head = control[3].x != 0.0 ? control[3].y : control[2].y;
    tdr::pump_catalog::search::design_point_list::point secondary{0.0, 0.0};
    criteria.get_design_points().GetPoint(1, secondary);
    address += "&POAF=" + number(criteria.get_poa_from_percent()) + "&POAT=" + number(criteria.get_poa_to_percent()) +
               "&RH1=" + number(far_head) + "&RF2=" + number(control[0].x) + "&RH2=" + number(control[1].y) +
               "&SOPF=" + number(secondary.first) + "&SOPH=" + number(secondary.second);

    // A limit of 0 is one not given, whatever its unit.
    const auto user = [&units, &fluid](int type, double value, int unit) {
        return number(value == 0.0 ? 0.0 : units.ConvertToUser(type, value, unit, fluid.get()));
    };
    address += "&MTMP=" + user(TEMPERATURE, criteria.get_max_temperature().value(), criteria.get_max_temperature().unit()) +
               "&MSP=" + user(PRESSURE, criteria.get_max_suction_pressure().value(),
                              criteria.get_max_suction_pressure().unit()) +
               "&MTRM=" + number(criteria.get_min_trim_percent()) +
               "&SPH=" + user(LENGTH, criteria.get_max_sphere_size().value(), criteria.get_max_sphere_size().unit()) +
               "&MHR=" + number(criteria.get_min_head_rise_percent()) +
               "&POW=" + user(POWER, criteria.get_max_power().value(), criteria.get_max_power().unit()) +
               "&SSS=" + number(criteria.get_max_suction_specific_speed());
    return address;
}

bool OpenConfigureLink(const std::string& address)
{
    if (!IsHttpAddress(address)) return false;
    if (opener != nullptr)
        opener(address);
    else
        OpenDocument(address);
    return true;
}

void SetConfigureOpener(ConfigureOpener given) { opener = given; }
