/*
 * Runs the two coupling selectors against small catalogs and checks which couplings they return.
 * The vertical turbine tests go through vt_search, which holds the fixture data, the selector and
 * valid default criteria; each test alters the criteria, pump or data and compares the shaft and
 * pipe pairs found. Criteria that do not apply give an empty list, while a specified value the
 * catalog lacks is logged and thrown. The magnetic test needs no fixture: it assembles a table,
 * pump, fluid and curve itself and checks which magnet row is taken.
 */
#include "../test_curves.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <functional>

namespace coupling_selection_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::configuration;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::coupling::vertical_turbine_coupling;
using dyn_length = CPumpSelection::length_quantity;

namespace {

dyn_length metres(double v) { return dyn_length(v, tdr::units::meters); }
dyn_length inches(double v) { return dyn_length(v, tdr::units::in); }

// A complete search whose default criteria apply, so a test changes only what it is about. The
// hydraulics stay default-constructed, since the vertical turbine selection gives its results here
// without any curve.
struct vt_search {
    vt_search() : selector(std::make_shared<column_data>(fixture.data.lineshafts, column_pipes(), fixture.data.seals))
    {
        criteria.setting_depth = metres(30.0);
        criteria.column_pipe_schedule = std::string("STD");
    }
    // Reduces each coupling to its shaft diameter and inch label, in the order the selector
    // returned them. The reference cast throws std::bad_cast if a coupling of another type turns
    // up.
    std::vector<std::pair<double, std::wstring>> run() const
    {
        std::vector<std::pair<double, std::wstring>> found;
        for (const auto& c : selector.select(hydraulics, criteria, pump)) {
            const auto& vt = dynamic_cast<const vertical_turbine_coupling&>(*c);
            found.emplace_back(vt.shaft->diameter.value(), vt.column_pipe.label_in);
        }
        return found;
    }

    // Has to be declared before the selector: members are initialised in declaration order, and
    // the selector's initialiser reads the fixture's lineshafts and seals.
    vt_fixture fixture;
    vertical_turbine_coupling_selector selector;
    CPumpSelection criteria;
    CPump pump;
    tdr::pump_catalog::calcs::configured_hydraulics hydraulics;
};

using found_list = std::vector<std::pair<double, std::wstring>>;

} // namespace

TEST(VerticalTurbineSelection, AppliesWithADepthAndASchedule)
{
    struct Case {
        boost::optional<dyn_length> depth;
        boost::optional<std::string> schedule;
        bool applies;
    };
    // A depth of zero and an empty schedule count the same as values that are not set.
    const Case cases[] = {
        {metres(30), std::string("STD"), true}, {metres(0), std::string("STD"), false},
        {boost::none, std::string("STD"), false}, {metres(30), std::string(""), false},
        {metres(30), boost::none, false},
    };
    vt_search s;
    for (const Case& c : cases) {
        s.criteria.setting_depth = c.depth;
        s.criteria.column_pipe_schedule = c.schedule;
        EXPECT_EQ(s.selector.applies(s.criteria), c.applies);
    }
}

TEST(VerticalTurbineSelection, EveryLineshaftWithEveryWideEnoughSize)
{
    vt_search s;
    const auto couplings = s.selector.select(s.hydraulics, s.criteria, s.pump);
    // The order is part of the check: lineshafts form the outer sequence and pipe sizes the inner
    // one.
    EXPECT_EQ(s.run(), (found_list{{1.0, L"6 in"}, {1.0, L"8 in"}, {1.5, L"6 in"}, {1.5, L"8 in"}}));
    const auto& first = dynamic_cast<const vertical_turbine_coupling&>(*couplings.front());
    EXPECT_DOUBLE_EQ(first.setting_depth.value(), 30.0);
    EXPECT_DOUBLE_EQ(first.column_pipe_roughness.value(), 4.6e-5);
    EXPECT_FALSE(first.seal);
    EXPECT_EQ(first.shaft.get(), s.fixture.data.lineshafts[0].get());

    // A lineshaft exactly as thick as a pipe's bore does not fit that pipe.
    s.fixture.data.lineshafts[1]->diameter = UnitValue<LENGTH>(0, 0.154);
    EXPECT_EQ(s.run(), (found_list{{1.0, L"6 in"}, {1.0, L"8 in"}, {0.154, L"8 in"}}));
}

TEST(VerticalTurbineSelection, CriteriaNarrowTheCombinations)
{
    struct Case {
        const char* what;
        std::function<void(CPumpSelection&)> set;
        found_list expected;
    };
    // Starting from all four combinations, each case keeps those that match. A size may be given
    // by its inch or its mm label, and "CS" removes nothing because both lineshafts match it. A
    // missing depth or an unknown schedule gives an empty list and no exception.
    const Case cases[] = {
        {"size by inch label", [](CPumpSelection& c) { c.column_pipe_size = std::string("8 in"); },
         {{1.0, L"8 in"}, {1.5, L"8 in"}}},
        {"size by mm label", [](CPumpSelection& c) { c.column_pipe_size = std::string("150 mm"); },
         {{1.0, L"6 in"}, {1.5, L"6 in"}}},
        {"material", [](CPumpSelection& c) { c.lineshaft_material = std::string("CS"); },
         {{1.0, L"6 in"}, {1.0, L"8 in"}, {1.5, L"6 in"}, {1.5, L"8 in"}}},
        {"diameter", [](CPumpSelection& c) { c.lineshaft_diameter = inches(1.5); }, {{1.5, L"6 in"}, {1.5, L"8 in"}}},
        {"no setting depth", [](CPumpSelection& c) { c.setting_depth = boost::none; }, {}},
        {"unknown schedule, even with an unknown seal",
         [](CPumpSelection& c) {
             c.column_pipe_schedule = std::string("XS");
             // The same kind of bad key throws when the schedule is known. Here nothing is thrown,
             // so the schedule has to be settled before the seal is looked up.
             c.seal_key = std::string("nope");
         },
         {}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so criteria set by one case cannot narrow the next.
        vt_search s;
        c.set(s.criteria);
        EXPECT_EQ(s.run(), c.expected) << c.what;
    }

    vt_search s;
    // A seal does not multiply the combinations: there are still four, and the last one points to
    // the catalog's own seal object, not a copy.
    s.criteria.seal_key = std::string("M1");
    const auto couplings = s.selector.select(s.hydraulics, s.criteria, s.pump);
    ASSERT_EQ(couplings.size(), 4u);
    EXPECT_EQ(dynamic_cast<const vertical_turbine_coupling&>(*couplings[3]).seal.get(), s.fixture.data.seals[1].get());
}

TEST(VerticalTurbineSelection, PumpConstraintsBoundSizesAndLineshafts)
{
    using tdr::pump_catalog::pumps::vt_config_constraints;
    struct Case {
        const char* what;
        vt_config_constraints limits;
        found_list expected;
    };
    const auto none = boost::none;
    // Bounds are inclusive: a lower bound of 8 in keeps 8 in, and an upper bound of 150 mm keeps
    // the 6 in pipe. A label the schedule lacks sets no bound, otherwise a lower bound of 10 in
    // would leave nothing. The lineshaft limit of 0.03 falls between 1.0 in (0.0254 m) and 1.5 in
    // (0.0381 m), so each limit keeps one shaft.
    const Case cases[] = {
        {"lower inch bound", vt_config_constraints("", "", "8 in", "", none, none), {{1.0, L"8 in"}, {1.5, L"8 in"}}},
        {"upper mm bound", vt_config_constraints("", "150 mm", "", "", none, none), {{1.0, L"6 in"}, {1.5, L"6 in"}}},
        {"a bound label the schedule lacks", vt_config_constraints("", "", "10 in", "", none, none),
         {{1.0, L"6 in"}, {1.0, L"8 in"}, {1.5, L"6 in"}, {1.5, L"8 in"}}},
        {"largest lineshaft", vt_config_constraints("", "", "", "", length_quantity::from_value(0.03), none),
         {{1.0, L"6 in"}, {1.0, L"8 in"}}},
        {"smallest lineshaft", vt_config_constraints("", "", "", "", none, length_quantity::from_value(0.03)),
         {{1.5, L"6 in"}, {1.5, L"8 in"}}},
    };
    for (const Case& c : cases) {
        vt_search s;
        s.pump.vt_config_constraints = c.limits;
        EXPECT_EQ(s.run(), c.expected) << c.what;
    }
}

TEST(VerticalTurbineSelection, UnavailableSpecifiedValuesAreErrors)
{
    struct Case {
        std::function<void(CPumpSelection&)> set;
        const char* message;
        // An unknown seal key is thrown as some other std::exception, the remaining cases as
        // std::invalid_argument. Callers can tell them apart by type, so the type is checked along
        // with the text.
        bool invalid_argument;
    };
    const Case cases[] = {
        {[](CPumpSelection& c) { c.seal_key = std::string("X9"); },
         "Invalid seal key. Matching seal not found. Seal key = X9", false},
        {[](CPumpSelection& c) { c.column_pipe_size = std::string("7 in"); },
         "The specified column pipe size is not available in the specified pipe schedule: 7 in", true},
        {[](CPumpSelection& c) { c.lineshaft_material = std::string("SS"); },
         "The specified lineshaft material is not available: SS", true},
        {[](CPumpSelection& c) { c.lineshaft_diameter = inches(1.25); },
         "The specified lineshaft diameter is not available: 1.25", true},
    };
    for (const Case& c : cases) {
        // Has to be in place before the search runs, because the message is written to the log as
        // well as thrown.
        tdr::testing::log_capture log;
        vt_search s;
        c.set(s.criteria);
        try {
            s.run();
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(c.invalid_argument) << c.message;
            EXPECT_STREQ(e.what(), c.message);
        } catch (const std::exception& e) {
            EXPECT_FALSE(c.invalid_argument) << c.message;
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

TEST(MagneticSelection, SizedAtTheMinimumFlowPoint)
{
    auto table = std::make_shared<CTextTable>();
    table->LoadText("TYPE\tSPEED\tSIZE\tTEMPERATURE\tPOWER\tMagnet\tLoss\n"
                    "MD\t1750\t1x2\t150\t5\tA5\t0.1\n"
                    "MD\t1750\t1x2\t250\t5\tB5\t0.2\n",
                    '\t');
    magnetic_coupling_selector selector;
    selector.hp_table = table;
    // Maps a setting to the table column it is read from: the can loss comes from "Loss" and the
    // vendor id from "Magnet".
    selector.settings = {{"AddedHP", "Loss"}, {"VendorID", "Magnet"}};

    CPump pump;
    pump.props.mfg_type = "MD";
    pump.props.size = "1x2";
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    // 1750 per minute is stored per second, and matches the 1750 in the SPEED column.
    speeds.synch = speed_quantity::from_value(1750.0 / 60.0);
    pump.set_curves(std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds));

    CPumpSelection criteria;
    auto fluid = std::make_shared<CFluid>();
    fluid->SetUserFluidValues("hot water", 3, UnitValue<TEMPERATURE>(0, 200.0), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, 960.0), UnitValue<VISCOSITY>(0, 0.3), UnitValue<PRESSURE>(0, 11.5),
                              0.0);
    criteria.reset(fluid, std::make_shared<Units>(US_UNITS), nullptr, 0, 0);

    // The first point has no power. The second has 4000, but sizing does not fall back to it, so
    // no coupling is returned.
    tdr::pump_catalog::calcs::configured_hydraulics without_power(curve_of({{0, 30}, {0.01, 25, 50.0, 4000.0}}),
                                                                  pump_hydraulics());
    EXPECT_TRUE(selector.select(without_power, criteria, pump).empty());

    // 4 hp at the first point fits the 5 hp rating. The second point's 4000 W is about 5.4 hp and
    // would exceed it, so a result without an error shows that the first point was used. The
    // fluid's temperature of 200 lies above the 150 rating and takes the 250 row, B5 with a loss
    // of 0.2.
    tdr::pump_catalog::calcs::configured_hydraulics with_power(
        curve_of({{0, 30, 0.0, 4.0 * 746}, {0.01, 25, 50.0, 4000.0}}), pump_hydraulics());
    const auto found = selector.select(with_power, criteria, pump);
    ASSERT_EQ(found.size(), 1u);
    const auto& m = dynamic_cast<const tdr::pump_catalog::coupling::magnetic_coupling&>(*found[0]);
    EXPECT_FALSE(m.magnet.is_error);
    EXPECT_EQ(m.magnet.vendor_id, "B5");
    EXPECT_DOUBLE_EQ(m.can_loss, 0.2);
    // The coupling refers to the selector's table object and does not copy it.
    EXPECT_EQ(m.hp_table, table);
}

} // namespace coupling_selection_test
