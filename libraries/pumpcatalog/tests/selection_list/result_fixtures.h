#pragma once
// Configured pumps, sinks and criteria for the result-field tests: the small US pumps of the
// search tests, a sink that records every call, and the walk run into a map.

#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor.h>
#include <tdr/pumpcatalog/selection_list/collect_fields.h>
#include <tdr/pumpcatalog/selection_list/field_collector.h>
#include <tdr/pumpcatalog/selection_list/point_fields.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace result_fixtures {

using namespace search_fixtures;
using namespace tdr::pump_catalog::selection_list;
using field_map = std::map<std::string, std::string>;

// Water whose specific gravity is stated, as the non-overloading power tables need it.
inline std::shared_ptr<CFluid> rated_water()
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3), 1.0);
    return f;
}

// 20 hp / 15 kW at 1800 rpm, 90 % efficient at every load.
inline Motor motor_at_90()
{
    Motor m(1800, 20.0, 15.0, "256T", 1.0, "NEMA", "TEFC", 90.0, 90.0, 90.0, 90.0, 300.0);
    m.set_motor_curve(tdr::pump_catalog::motors::make_motor_curve(
        tdr::pump_catalog::motors::rated_curve_power(20.0, 15.0), 90.0, 90.0, 90.0, 90.0));
    return m;
}

// The pump configured on the basis of one of its catalog curves (the first by default), with
// trims in inches.
inline configured_pump configure_on(const CPump& pump, std::size_t curve = 0,
                                    boost::optional<Motor> motor = boost::none,
                                    std::shared_ptr<configuration::options> o = nullptr)
{
    if (!o) {
        o = std::make_shared<configuration::options>();
        o->trim_in_inches = true;
    }
    o->curve = pump.get_hydraulics().Curves.at(curve).get_basis();
    if (!o->fluid) o->fluid = water();
    return configured_pump(pump.configure(*pump.make_options(*o)), std::move(motor));
}

inline field_map fields_of(const CPump& pump, const configured_pump& cp, const CPumpSelection& s,
                           bool head_at_design = false, const catalog::catalog_flags& flags = {})
{
    field_map fields;
    map_field_collector<field_map> sink(fields);
    collect_fields(pump, cp, s, sink, flags, head_at_design);
    return fields;
}

// The number a field shows; a failure and NaN when it shows none.
inline double number(const field_map& f, const std::string& name)
{
    const auto at = f.find(name);
    if (at != f.end()) {
        try {
            return std::stod(at->second);
        } catch (const std::exception&) {
        }
    }
    ADD_FAILURE() << name << " shows " << (at == f.end() ? std::string("nothing") : "\"" + at->second + "\"");
    return std::nan("");
}

// Every call in order.
class recording_sink final : public field_collector {
public:
    void set_field(const std::string& name, const std::string& text) override { calls.emplace_back(name, text); }
    void set_field_or_missing(const std::string& name, const std::string& text) override
    {
        calls.emplace_back(name, text.empty() ? "---" : text);
    }
    std::vector<std::string> texts_of(const std::string& name) const
    {
        std::vector<std::string> texts;
        for (const auto& c : calls)
            if (c.first == name) texts.push_back(c.second);
        return texts;
    }

    std::vector<std::pair<std::string, std::string>> calls;
};

} // namespace result_fixtures
