// The four rows a custom printout writes first (units, criteria, fluid, motor), each on a
// connection of its own, in ms per row. Run it with the custom-print data source defined
// (ODBCINI) and "pool" or "nopool": pooling is decided once per process, at the first connect.

#include "best_of.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/dtl/connection.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/serialization/criteria_serializer.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/fluid_serializer.h>
#include <tdr/pumpcatalog/serialization/motor_serializer.h>
#include <tdr/pumpcatalog/serialization/units_table.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

using namespace tdr::pump_catalog::serialization;

// Sets up pooling, tables and sample data first, then times the four writers one after the other,
// so that neither creating the tables nor building the objects is in the figures.
int main(int argc, char** argv)
{
    // Pooling is on unless the first argument is exactly nopool; no argument, or any other word,
    // leaves it on.
    const bool pooling = argc < 2 || std::strcmp(argv[1], "nopool") != 0;
    // A second argument replaces the usual connect string, so the rows can go to another data
    // source.
    const std::string dsn = argc > 2 ? argv[2] : custom_print_connect_string;
    // Must stay ahead of the create calls, which are the first to use the data source; a later
    // choice would come too late.
    dtl::DBConnection::GetDefaultEnvironment().init(pooling);

    // The writers below need their tables in place.
    create_units_table(dsn);
    create_criteria_state_table(dsn);
    create_fluid_state_table(dsn);
    create_motors_table(dsn);

    auto units = std::make_shared<Units>(US_UNITS);
    auto water = std::make_shared<CFluid>();
    water->SetUserFluidValues("water", User_Liquid, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(0, 14.7),
                              UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                              1.0);
    auto criteria = std::make_shared<CPumpSelection>();
    criteria->reset(water, units, nullptr, 2, 0);
    criteria->set_design_point_criteria(800, 150, 0, 0, 0);
    Motor motor(1800, 10, 7.5, "215T", 1.15, "NEMA", "TEFC", std::numeric_limits<double>::infinity());
    motor.set_motor_curve(tdr::pump_catalog::motors::make_motor_curve(
        tdr::pump_catalog::motors::rated_curve_power(10, 7.5), 91, 90.2, 89, 85));

    // With ten batches of 20, each writer adds 200 rows, and this program deletes none of them.
    const int rounds = 20;
    // The helper gives microseconds per call, so the division by 1000 makes milliseconds: 2500
    // becomes 2.5.
    const double units_ms = microseconds_per_call(rounds, [&] { write_units_row(dsn, *units); }) / 1000;
    const double criteria_ms = microseconds_per_call(rounds, [&] { write_criteria_state(dsn, criteria); }) / 1000;
    const double fluid_ms = microseconds_per_call(rounds, [&] { write_fluid_state(dsn, *water); }) / 1000;
    const double motor_ms = microseconds_per_call(rounds, [&] { write_motor(dsn, motor); }) / 1000;
    std::printf("pooling %s: units %.2f ms, criteria %.2f ms, fluid %.2f ms, motor %.2f ms per row\n",
                pooling ? "on" : "off", units_ms, criteria_ms, fluid_ms, motor_ms);
    return 0;
}
