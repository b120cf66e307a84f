// A fit's trials configure the curve alone: the configured curve must come out as the whole
// configuration gives it, to the last bit of every field, and throw where the whole one throws.
// Every pump of the sample catalog and of the generated 1,000-pump catalog, water and 100 cSt, at
// each published curve and between two (trims, speeds, air pressures), with one stage, several,
// and a listed stage.

#include "../../samples/demo_catalog.h"
#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace curve_only_configuration_test {

using namespace search_fixtures;
using tdr::pump_catalog::configuration::multi_stage_options;
using tdr::pump_catalog::configuration::options;
using tdr::pump_catalog::configuration::simple_multi_stage_options;

namespace {

using bit_list = std::vector<std::uint64_t>;

void put_bits(bit_list& s, double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    s.push_back(u);
}
double value_of(double v) { return v; }
template <class Q>
double value_of(const Q& q)
{
    return q.value();
}
// A missing value as a 0 before nothing, a value as a 1 before its bits.
template <class T>
void put_bits(bit_list& s, const boost::optional<T>& v)
{
    s.push_back(v ? 1 : 0);
    if (v) put_bits(s, value_of(*v));
}

// Every field of every point as its bits: operator== takes -0 for 0 and never matches a NaN.
bit_list bits_of(const performance_curve& c)
{
    bit_list s;
    s.push_back(c.size());
    put_bits(s, c.get_cached_flow());
    for (const curve_point& p : c.points()) {
        put_bits(s, p.flow().value());
        put_bits(s, p.head().value());
        put_bits(s, p.npshr());
        put_bits(s, p.thrust_factor());
        put_bits(s, p.hydraulic_thrust());
        put_bits(s, p.total_thrust());
        put_bits(s, p.speed());
        put_bits(s, p.npsh_flow());
        put_bits(s, p.npsh_head());
        put_bits(s, p.efficiency());
        put_bits(s, p.power());
        put_bits(s, p.input_power());
        put_bits(s, p.overall_efficiency());
    }
    return s;
}

// The bases a fit tries: each published curve's, a diameter or air pressure halfway between two
// published, and a speed between the pump's least and greatest.
std::vector<std::shared_ptr<curve_basis>> trial_bases(const CPump& pump)
{
    std::vector<std::shared_ptr<curve_basis>> bases;
    const auto& curves = pump.get_hydraulics().Curves;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i].get_basis()) continue;
        bases.push_back(curves[i].get_basis()->shared_clone());
        const double least = pump.get_min_speed().value(), greatest = pump.get_max_speed().value();
        if (auto* speed = bases.back()->as_speed(); speed && least > 0.0 && least < greatest) {
            auto between = bases.back()->shared_clone();
            between->as_speed()->set_speed(speed_quantity::from_value(least + (greatest - least) / 3.0));
            bases.push_back(std::move(between));
        }
        if (i == 0 || !curves[i - 1].get_basis()) continue;
        auto between = curves[i].get_basis()->shared_clone();
        const auto* a = curves[i - 1].get_basis()->as_diameter();
        if (auto* b = between->as_diameter(); a && b) {
            const auto unit = b->get_diameter().unit();
            b->set_diameter(UnitValue<LENGTH>(unit, (a->get_diameter().value_in(unit) + b->get_diameter().value()) / 2.0));
            bases.push_back(std::move(between));
            continue;
        }
        const auto* p = dynamic_cast<const AirPressureCurveType*>(curves[i - 1].get_basis().get());
        if (auto* q = dynamic_cast<AirPressureCurveType*>(between.get()); p && q) {
            const auto unit = q->get_air_pressure().unit();
            q->set_air_pressure(UnitValue<PRESSURE>(
                unit, (p->get_air_pressure().value_in(unit) + q->get_air_pressure().value()) / 2.0));
            bases.push_back(std::move(between));
        }
    }
    return bases;
}

// The option sets of one pump: one stage, the most stages it allows, and a listed stage of its
// own first curve; the materials the builder takes when the criteria name none.
std::vector<std::unique_ptr<options>> option_sets(const CPump& pump, const std::shared_ptr<CFluid>& fluid)
{
    std::vector<std::unique_ptr<options>> sets;
    for (unsigned stages : {1u, pump.get_max_stages()}) {
        auto o = std::make_unique<simple_multi_stage_options>();
        o->set_stages(static_cast<int>(stages));
        sets.push_back(std::move(o));
        if (pump.get_max_stages() == 1) break;
    }
    if (pump.get_max_stages() > 1 && !pump.get_hydraulics().Curves.empty()) {
        auto o = std::make_unique<multi_stage_options>();
        o->add_stage(pump.get_hydraulics().Curves.front(), pump.materials, "", "", "");
        sets.push_back(std::move(o));
    }
    for (auto& o : sets) {
        o->fluid = fluid;
        o->trim_in_inches = true;
        o->casing_material = pump.materials.get_casing("", true);
        o->impeller_material = pump.materials.get_impeller("", true);
    }
    return sets;
}

// What a configuration gives: the message it throws, or its curve's bits.
struct outcome {
    std::string error;
    bit_list bits;
    bool operator==(const outcome& o) const { return error == o.error && bits == o.bits; }
};
std::ostream& operator<<(std::ostream& out, const outcome& o)
{
    out << (o.error.empty() ? "curve" : o.error);
    for (const auto b : o.bits) out << ' ' << std::hex << b << std::dec;
    return out;
}
template <class Configure>
outcome outcome_of(Configure configure)
{
    outcome r;
    try {
        r.bits = bits_of(configure());
    } catch (const std::exception& e) {
        r.error = e.what();
    }
    return r;
}

struct tally {
    std::size_t compared = 0, thrown = 0;
};

// The whole configuration, fresh, against the curve alone into hydraulics that each trial of
// the pump reuses, as a fit's trials do, and into fresh ones.
void expect_same_curves(const CPumpCatalog& catalog, const char* label, tally& n)
{
    for (const auto& fluid : {water(), liquid(900, UnitValue<VISCOSITY>(1, 100.0))}) {
        for (std::size_t i = 0; i < catalog.pumps.size(); ++i) {
            const CPump& pump = *catalog.pumps[i];
            if (!pump.has_curve_container()) continue;
            calcs::configured_hydraulics reused;
            for (const auto& set : option_sets(pump, fluid)) {
                const auto bases = trial_bases(pump);
                for (std::size_t k = 0; k < bases.size(); ++k) {
                    set->curve = bases[k]->shared_clone();
                    const auto o = pump.make_options(*set);
                    const auto where = [&] {
                        return std::string(label) + " pump " + std::to_string(i) + " " + pump.props.size + " x" +
                               std::to_string(o->stage_count()) + " basis " + std::to_string(k) + " " +
                               std::to_string(fluid->GetViscosity().value());
                    };
                    performance_curve full;
                    const outcome whole = outcome_of([&] { return full = pump.configure(*o).curve; });
                    const outcome alone = outcome_of([&]() -> const performance_curve& {
                        pump.configure_curve(*o, reused);
                        return reused.curve;
                    });
                    ASSERT_EQ(whole, alone) << where();
                    if (whole.error.empty()) {
                        EXPECT_TRUE(full == reused.curve) << where();
                    }
                    // New hydraulics differ from reused ones only in their storage: once a set.
                    if (k == 0) {
                        ASSERT_EQ(whole, outcome_of([&] { return pump.configured_curve(*o); })) << where();
                    }
                    ++n.compared;
                    if (!whole.error.empty()) ++n.thrown;
                }
            }
        }
    }
}

// Small pumps for what the catalogs lack: a first published curve without efficiencies, which
// a viscous configuration refuses, and one that ends at its first point, which the zero-head
// cutoff drops; with stages, and an air-operated pump.
std::unique_ptr<CPumpCatalog> fixture_catalog()
{
    auto catalog = std::make_unique<CPumpCatalog>();
    auto with_first_curve = [](std::vector<us_curve> curves, bool efficiencies) {
        pumps::catalog_speeds speeds;
        speeds.synch = speeds.test = rpm_to_speed(1750);
        auto container = std::make_shared<pumps::diameter_curve_container>(UnitValue<LENGTH>(4, 0.125),
                                                                           UnitValue<LENGTH>(3, 1.0), speeds);
        auto pump = diameter_pump(curves);
        pump_hydraulics h = pump->get_hydraulics();
        if (!efficiencies)
            for (auto& p : h.Curves.front().points()) p.set_efficiency(boost::none);
        container->set_hydraulics(h);
        pump->set_curves(container);
        return pump;
    };
    catalog->pumps.push_back(with_first_curve(three_diameters(), false));
    auto cut = three_diameters();
    cut.front().points = {{0, 60}};
    catalog->pumps.push_back(with_first_curve(cut, true));
    auto staged = diameter_pump();
    list_stages(*staged, 1, 4, {{3, 2.0}});
    catalog->pumps.push_back(staged);
    catalog->pumps.push_back(air_pump());
    return catalog;
}

} // namespace

TEST(CurveOnlyConfiguration, GivesTheWholeConfigurationsCurveForEveryCatalogPump)
{
    tally n;
    const auto sample =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    ASSERT_TRUE(sample);
    expect_same_curves(*sample, "sample", n);
    const auto generated = tdr::pump_catalog::samples::make_demo_catalog(1000);
    // Every fourth pump may run with up to six stages, as in the search's stored lists.
    for (std::size_t i = 2; i < generated->pumps.size(); i += 4)
        generated->pumps[i]->stages = {{1, pumps::stage()}, {6, pumps::stage(1.0, 2.0)}};
    expect_same_curves(*generated, "generated", n);
    expect_same_curves(*fixture_catalog(), "fixture", n);
    std::printf("%zu configurations compared, %zu thrown\n", n.compared, n.thrown);
    EXPECT_GT(n.compared, 10000u);
    EXPECT_GT(n.thrown, 0u);
}

} // namespace curve_only_configuration_test
