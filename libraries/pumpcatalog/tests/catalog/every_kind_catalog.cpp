/*
 * Builds catalogs in memory whose pumps and settings span the kinds of object a catalog can store,
 * for use as known content when saving and loading are tested. full_catalog fills the catalog-wide
 * members and adds six pumps; every_kind_catalog starts from that result, replaces the motor table
 * and critic factories, adds two pumps and then branches on the coupling selector. Small helpers
 * make the curves and assemble the pumps. All values and ids are fixed, so repeated calls give
 * equal content, and changing one makes the catalog files kept in the repository differ from what
 * is built here.
 */
#include "catalog/every_kind_catalog.h"

#include "test_curves.h"

#include <tdr/pumpcatalog/catalog/pumplistdocumentprovider.h>
#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <boost/uuid/string_generator.hpp>

#include <sstream>

namespace pumpcatalog_test {

namespace {

// Makes a three-point curve by scaling the first, second and fourth value of each point and
// leaving the third alone. With scale 0.8 the second values 50, 45 and 38 become 40, 36 and 30.4,
// so curves of one pump stay distinct but similar in shape.
performance_curve curve_on(std::shared_ptr<curve_basis> basis, double scale)
{
    performance_curve c(std::move(basis), 0, {});
    c.push_back(point(0.0, 50.0 * scale, 0.0, 3000.0 * scale));
    c.push_back(point(0.01 * scale, 45.0 * scale, 60.0, 6000.0 * scale));
    c.push_back(point(0.02 * scale, 38.0 * scale, 75.0, 9000.0 * scale));
    return c;
}

// Kind selects the concrete pump class, while the result is handed back as a CPump. The container
// is filled here and then shared with the pump, so each call needs a container of its own; reusing
// one would overwrite the curves of an earlier pump.
template <class Kind>
std::shared_ptr<CPump> pump_with(std::shared_ptr<pumps::pump_curve_container> container,
                                 std::vector<performance_curve> curves, const char* type, const char* id)
{
    pump_hydraulics h;
    h.Curves = std::move(curves);
    container->set_hydraulics(h);
    auto pump = std::make_shared<Kind>();
    pump->set_curves(container);
    pump->props.mfg_type = type;
    // The id must be a well-formed UUID string, as the generator throws on anything else.
    pump->set_id(boost::uuids::string_generator()(id));
    return pump;
}

pumps::catalog_speeds speeds_at(double rpm)
{
    pumps::catalog_speeds s;
    // Speeds are held in revolutions per second, so 1750 rpm is stored as about 29.17. Both speeds
    // get the same value.
    s.synch = s.test = si<speed_quantity>(rpm / 60.0);
    return s;
}

UnitValue<LENGTH> inch_length(double v) { return UnitValue<LENGTH>(4, v); }

} // namespace

// One pump of every kind an archive catalog holds, and every catalog-wide member set.
CPumpCatalog full_catalog()
{
    CPumpCatalog c;
    c.file_name = "C:\\Catalogs\\Demo.PMP";
    c.vortano_version = 410;
    c.security = 3;
    c.catalog_vendor = "Acme";
    c.catalog_update_date = "2026-12-01";
    c.catalog_version = "7.1";

    const auto steel = std::make_shared<vertical_turbine::material>();
    steel->key = "416";
    const auto shaft = std::make_shared<vertical_turbine::lineshaft>();
    shaft->diameter = inch_length(1.0);
    shaft->material = steel;
    tdr::pipe_table::table pipes;
    pipes.material = L"Steel";
    const std::vector<std::shared_ptr<vertical_turbine::seal_type>> seals{
        std::make_shared<vertical_turbine::function_seal>("Packing", "Packing", "P", 0.5)};
    // The selector gets one lineshaft and one seal. every_kind_catalog relies on both this
    // selector type and the non-empty lineshaft list when it adds its second seal.
    c.coupling_selector = std::make_shared<configuration::vertical_turbine_coupling_selector>(
        std::make_shared<vertical_turbine::column_data>(std::vector<std::shared_ptr<vertical_turbine::lineshaft>>{shaft},
                                                        pipes, seals));
    // Runs while c.flags is still as constructed; the head tolerance and the speed-as-Hz flag are
    // set further down. Moving this call below them would hand it different flags.
    c.critic_factories = critics::critic_factory_collection::default_collection(5.0, c.flags);
    c.motor_sizing_criteria = CPumpCatalog::design_curve_sizing;
    c.print_data.print_config_big_graph.exe_name = "report.exe";
    c.print_data.print_config_big_graph.dpi = 300;
    c.print_data.header_lines = {{"h0", "unused"}, {"h1", "Acme Pumps"}};
    c.motor_msg = "Motors by request";
    c.result_aliases_resource_map.set("de", "Curve", "Kennlinie");
    c.pump_type_notes_resource_map.set("ANSI", "Chemical duty");
    c.power_settings_resource_map.set("Magnet", "on");
    c.pump_notes_resource_map.set("-3", "Note three");
    c.maximum_nol_power_map[1750.0] = P(15000.0);
    c.generate_system_resistance_curve_available = false;
    c.generate_system_resistance_curve_default = true;
    c.logos["Path"] = {137, 80, 78, 71};
    c.flags.set_speed_as_hz(true);
    c.flags.set_head_tolerance(4);
    c.pump_curve_template_landscape = {1, 2, 3};
    // The bytes 0 and 255 are the two ends of the byte range, so a store that mishandles either
    // shows up in a comparison.
    c.cost_analysis_template_portrait = {0, 255};
    std::istringstream table_text(built_in_motor_table_text());
    auto table = std::make_shared<CMotorTable>();
    table->parse(table_text);
    c.set_motor_table(table);
    c.set_motor_map({{"TEFC-1800", Motor(1750, 10.0, 7.5, "215T", 1.15, "NEMA", "TEFC", 40.0)}});
    c.set_motor_power_list({10.0, 15.0, 20.0});

    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::diameter_curve_container>(inch_length(0.125), UnitValue<LENGTH>(3, 2.0), speeds_at(1750)),
        {curve_on(std::make_shared<DiameterCurveType>(inch_length(9.0), 1750u, false, ""), 0.8),
         curve_on(std::make_shared<DiameterCurveType>(inch_length(10.0), 1750u, false, ""), 1.0)},
        "ANSI", "00000000-0000-0000-0000-000000000001"));
    // The limits of 20 and 60 revolutions per second are 1200 and 3600 rpm, so both curves, at
    // 1750 and 3550 rpm, lie inside them.
    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::speed_curve_container>(si<speed_quantity>(20.0), si<speed_quantity>(60.0)),
        {curve_on(std::make_shared<SpeedCurveType>(1750u, inch_length(10.0), false, ""), 0.5),
         curve_on(std::make_shared<SpeedCurveType>(3550u, inch_length(10.0), false, ""), 1.0)},
        "Inline", "00000000-0000-0000-0000-000000000002"));
    // Air-operated pumps are stored as plain pumps with air-pressure curves.
    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::air_pressure_curve_container>(),
        {curve_on(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""), 0.6),
         curve_on(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 100.0), ""), 1.0)},
        "AODD", "00000000-0000-0000-0000-000000000003"));
    c.pumps.push_back(pump_with<Disc_Pump>(
        std::make_shared<pumps::diameter_curve_container>(speeds_at(1150)),
        {curve_on(std::make_shared<DiameterCurveType>(inch_length(12.0), 1150u, false, ""), 1.0)}, "Disc",
        "00000000-0000-0000-0000-000000000004"));
    c.pumps.push_back(pump_with<pumps::regenerative_turbine>(
        std::make_shared<pumps::NPSH_curve_container>(speeds_at(3500)),
        {curve_on(std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 5.0), 3500u, false, ""), 1.0)}, "Regen",
        "00000000-0000-0000-0000-000000000005"));
    // Kept in a variable because the stages, bowl data and constraints below are not covered by
    // pump_with.
    auto turbine = pump_with<CPump>(
        std::make_shared<pumps::diameter_curve_container>(speeds_at(1770)),
        {curve_on(std::make_shared<DiameterCurveType>(inch_length(8.0), 1770u, false, ""), 1.0)}, "Vertical turbine",
        "00000000-0000-0000-0000-000000000006");
    // One default stage and one with explicit values, under the keys 1 and 6, so both forms get
    // stored.
    turbine->stages = {{1, pumps::stage()}, {6, pumps::stage(1.0, 2.0)}};
    turbine->props.bowl_size = si<length_quantity>(0.2);
    turbine->props.thrust_factor = si<thrust_factor_quantity>(-175.1);
    turbine->vt_config_constraints = pumps::vt_config_constraints({"6", "150", "4", "100"}, si<length_quantity>(0.04),
                                                                  boost::none);
    // Refers to the first pump of this same catalog by its id; the two strings have to be changed
    // together.
    turbine->low_npsh_pump_guids = {"00000000-0000-0000-0000-000000000001"};
    c.pumps.push_back(turbine);
    return c;
}

critics::critic_factory_collection every_critic_factory_kind()
{
    using namespace critics;
    // A changed tolerance and a flag under a free name give the collection settings that differ
    // from those in full_catalog, so losing them in storage would be noticed.
    catalog::catalog_flags flags;
    flags.set_head_tolerance(7);
    flags.flags["custom"] = "kept";
    auto c = critic_factory_collection::default_collection(0.15, flags);
    auto& f = c.factories;
    f.push_back(std::make_shared<const head_distance_from_design_head_critic_factory>(0.75));
    f.push_back(std::make_shared<const flow_limit_critic_factory>(1));
    f.push_back(std::make_shared<const materials_of_construction_critic_factory>());
    f.push_back(std::make_shared<const Materials_filter_factory>());
    f.push_back(std::make_shared<const column_friction_head_loss_critic_factory>(0.03));
    f.push_back(std::make_shared<const lineshaft_power_rating_critic_factory>());
    f.push_back(std::make_shared<const shaft_elongation_critic_factory>(1));
    f.push_back(std::make_shared<const pump_warning_critic_factory<pump_warning_critic_traits<20>>>(0));
    f.push_back(std::make_shared<const data_outside_external_power_table>());
    f.push_back(std::make_shared<const materials_casing>());
    f.push_back(std::make_shared<const materials_diaphragms>());
    f.push_back(std::make_shared<const pump_warning_UNIT_TEST>());
    // Copies the shared pointer, not the factory, so two entries refer to one object and storage
    // has to cope with that. The twelve factories added above make index 5 valid however many the
    // default collection holds.
    f.push_back(f[5]); // the same factory twice
    return c;
}

CPumpCatalog every_kind_catalog(bool magnetic)
{
    CPumpCatalog c = full_catalog();
    const auto id = [](const char* text) { return boost::uuids::string_generator()(text); };
    // One motor list instead of the built-in table keeps the stored catalogs small.
    std::istringstream table_text("STANDARD\tNEMA\nENCLOSURE\tTEFC\nUS\tNEMA\tTEFC\nMetric\tNEMA\tTEFC\n"
                                  "DATA\tNEMA\tTEFC\nheadings\n10\t7.5\t1800\t215T\t91.7\t91.7\t91\t88\n");
    auto table = std::make_shared<CMotorTable>();
    table->parse(table_text);
    c.set_motor_table(table);

    // These curves are told apart by a text label instead of a diameter or speed.
    c.pumps.push_back(pump_with<CPump>(std::make_shared<pumps::label_curve_container>(speeds_at(2900)),
                                       {curve_on(std::make_shared<LabelCurveType>("I", 2900u, false, ""), 0.6),
                                        curve_on(std::make_shared<LabelCurveType>("II", 2900u, false, ""), 0.8)},
                                       "Circulator", "00000000-0000-0000-0000-000000000007"));
    // The range of 15 to 30 revolutions per second is 900 to 1800 rpm, which holds the single
    // curve at 1450 rpm.
    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::single_speed_curve_container>(si<speed_quantity>(15.0), si<speed_quantity>(30.0)),
        {curve_on(std::make_shared<SpeedCurveType>(1450u, inch_length(7.0), false, ""), 0.7)}, "Booster",
        "00000000-0000-0000-0000-000000000008"));

    // Replaces the collection made by full_catalog instead of extending it.
    c.critic_factories = every_critic_factory_kind();

    if (magnetic) {
        auto selector = std::make_shared<configuration::magnetic_coupling_selector>();
        selector->hp_table = std::make_shared<CTextTable>();
        selector->hp_table->LoadText("TYPE\tSPEED\tAddedHP\nMD\t1750\t0.5\n", '\t');
        selector->settings = {{"AddedHP", "AddedHP"}, {"VendorID", "Magnet"}};
        // Drops the vertical-turbine selector, along with its lineshaft and seal, since a catalog
        // holds a single selector.
        c.coupling_selector = selector;
        // The id is that of the first pump in full_catalog, so the link belongs to a pump the
        // catalog really contains.
        c.set_document_provider(catalog::PumpListDocumentProvider(
            id("00000000-0000-0000-0000-000000000001"), {{"https://example.com/ansi.pdf", "Data sheet"}}));
    } else {
        // Counts on the selector set by full_catalog: with another type the cast would give null
        // and must not be dereferenced. The reference points into the catalog's own data, so the
        // new seal lands there directly.
        auto& column = *std::dynamic_pointer_cast<configuration::vertical_turbine_coupling_selector>(c.coupling_selector)
                            ->column_data;
        // The area map is keyed by the lineshaft object already in the column, not by a copy, so
        // the seal and the column share one lineshaft that storage has to keep shared.
        column.seals.push_back(std::make_shared<vertical_turbine::lineshaft_listed_seal>(
            "Mechanical", "Mechanical", "M",
            vertical_turbine::lineshaft_listed_seal::area_map{
                {column.lineshafts.front(), vertical_turbine::area_quantity::from_value(0.0011)}}));
    }
    return c;
}

} // namespace pumpcatalog_test
