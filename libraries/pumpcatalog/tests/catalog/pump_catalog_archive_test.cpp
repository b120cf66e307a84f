#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace pumpcatalog_test;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;
using catalog_ptr = std::shared_ptr<CPumpCatalog>;

namespace {

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(VORTANO_TEST_DATA) + "/catalog/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

catalog_ptr from_text(const std::string& text)
{
    std::istringstream in(text);
    boost::archive::text_iarchive ar(in);
    catalog_ptr c;
    ar >> c;
    return c;
}

catalog_ptr from_xml_text(const std::string& text) { return from_xml<catalog_ptr>(text, "catalog"); }

performance_curve curve_on(std::shared_ptr<curve_basis> basis, double scale)
{
    performance_curve c(std::move(basis), 0, {});
    c.push_back(point(0.0, 50.0 * scale, 0.0, 3000.0 * scale));
    c.push_back(point(0.01 * scale, 45.0 * scale, 60.0, 6000.0 * scale));
    c.push_back(point(0.02 * scale, 38.0 * scale, 75.0, 9000.0 * scale));
    return c;
}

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
    pump->set_id(boost::uuids::string_generator()(id));
    return pump;
}

pumps::catalog_speeds speeds_at(double rpm)
{
    pumps::catalog_speeds s;
    s.synch = s.test = si<speed_quantity>(rpm / 60.0);
    return s;
}

UnitValue<LENGTH> inches(double v) { return UnitValue<LENGTH>(4, v); }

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
    shaft->diameter = inches(1.0);
    shaft->material = steel;
    tdr::pipe_table::table pipes;
    pipes.material = L"Steel";
    const std::vector<std::shared_ptr<vertical_turbine::seal_type>> seals{
        std::make_shared<vertical_turbine::function_seal>("Packing", "Packing", "P", 0.5)};
    c.coupling_selector = std::make_shared<configuration::vertical_turbine_coupling_selector>(
        std::make_shared<vertical_turbine::column_data>(std::vector<std::shared_ptr<vertical_turbine::lineshaft>>{shaft},
                                                        pipes, seals));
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
    c.cost_analysis_template_portrait = {0, 255};
    std::istringstream table_text(built_in_motor_table_text());
    auto table = std::make_shared<CMotorTable>();
    table->parse(table_text);
    c.set_motor_table(table);
    c.set_motor_map({{"TEFC-1800", Motor(1750, 10.0, 7.5, "215T", 1.15, "NEMA", "TEFC", 40.0)}});
    c.set_motor_power_list({10.0, 15.0, 20.0});

    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::diameter_curve_container>(inches(0.125), UnitValue<LENGTH>(3, 2.0), speeds_at(1750)),
        {curve_on(std::make_shared<DiameterCurveType>(inches(9.0), 1750u, false, ""), 0.8),
         curve_on(std::make_shared<DiameterCurveType>(inches(10.0), 1750u, false, ""), 1.0)},
        "ANSI", "00000000-0000-0000-0000-000000000001"));
    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::speed_curve_container>(si<speed_quantity>(20.0), si<speed_quantity>(60.0)),
        {curve_on(std::make_shared<SpeedCurveType>(1750u, inches(10.0), false, ""), 0.5),
         curve_on(std::make_shared<SpeedCurveType>(3550u, inches(10.0), false, ""), 1.0)},
        "Inline", "00000000-0000-0000-0000-000000000002"));
    // Air-operated pumps are stored as plain pumps with air-pressure curves.
    c.pumps.push_back(pump_with<CPump>(
        std::make_shared<pumps::air_pressure_curve_container>(),
        {curve_on(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""), 0.6),
         curve_on(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 100.0), ""), 1.0)},
        "AODD", "00000000-0000-0000-0000-000000000003"));
    c.pumps.push_back(pump_with<Disc_Pump>(
        std::make_shared<pumps::diameter_curve_container>(speeds_at(1150)),
        {curve_on(std::make_shared<DiameterCurveType>(inches(12.0), 1150u, false, ""), 1.0)}, "Disc",
        "00000000-0000-0000-0000-000000000004"));
    c.pumps.push_back(pump_with<pumps::regenerative_turbine>(
        std::make_shared<pumps::NPSH_curve_container>(speeds_at(3500)),
        {curve_on(std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 5.0), 3500u, false, ""), 1.0)}, "Regen",
        "00000000-0000-0000-0000-000000000005"));
    auto turbine = pump_with<CPump>(
        std::make_shared<pumps::diameter_curve_container>(speeds_at(1770)),
        {curve_on(std::make_shared<DiameterCurveType>(inches(8.0), 1770u, false, ""), 1.0)}, "Vertical turbine",
        "00000000-0000-0000-0000-000000000006");
    turbine->stages = {{1, pumps::stage()}, {6, pumps::stage(1.0, 2.0)}};
    turbine->props.bowl_size = si<length_quantity>(0.2);
    turbine->props.thrust_factor = si<thrust_factor_quantity>(-175.1);
    turbine->vt_config_constraints = pumps::vt_config_constraints({"6", "150", "4", "100"}, si<length_quantity>(0.04),
                                                                  boost::none);
    turbine->low_npsh_pump_guids = {"00000000-0000-0000-0000-000000000001"};
    c.pumps.push_back(turbine);
    return c;
}

} // namespace

TEST(PumpCatalogArchive, ACatalogOfEveryPumpKindRoundTripsThroughBothArchives)
{
    const auto original = std::make_shared<CPumpCatalog>(full_catalog());
    for (const auto& loaded : {text_round_trip(original), xml_round_trip(original)}) {
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(*loaded == *original);
        EXPECT_EQ(loaded->get_file_format(), 2);
        EXPECT_EQ(loaded->get_archive_version(), 9);
        ASSERT_EQ(loaded->pumps.size(), 6u);
        EXPECT_NE(dynamic_cast<const Disc_Pump*>(loaded->pumps[3].get()), nullptr);
        EXPECT_NE(dynamic_cast<const pumps::regenerative_turbine*>(loaded->pumps[4].get()), nullptr);
        EXPECT_EQ(loaded->pumps[2]->get_curve_type(), 'A');
        EXPECT_EQ(loaded->get_speeds(), (std::vector<std::uint16_t>{1150, 1750, 1770, 3500, 9999}));
        EXPECT_NE(dynamic_cast<const configuration::vertical_turbine_coupling_selector*>(loaded->coupling_selector.get()),
                  nullptr);
        EXPECT_NE(dynamic_cast<const catalog::IndexedDocumentProvider*>(loaded->get_document_provider()), nullptr);
        EXPECT_EQ(loaded->get_result_alias_in("de", "CURVE", ""), "Kennlinie");
    }
    const auto changed = std::make_shared<CPumpCatalog>(full_catalog());
    changed->pumps[5]->stages[6].head_derate = 2.5;
    EXPECT_FALSE(*text_round_trip(changed) == *original) << "the comparison sees a pump's stage";
}

TEST(PumpCatalogArchive, VersionZeroKeepsNotesAndLeavesFlagsAndTemplatesEmpty)
{
    const auto c = from_xml_text(fixture("catalog_v0.xml"));
    EXPECT_EQ(c->get_archive_version(), 0);
    EXPECT_EQ(c->get_file_format(), 2);
    EXPECT_EQ(c->get_catalog_name(), "ABC.old");
    EXPECT_EQ(c->motor_msg, "Motors by request");
    EXPECT_EQ(c->get_motor_sizing_criteria(), CPumpCatalog::design_curve_sizing);
    EXPECT_EQ(c->get_pump_type_note("ANSI"), "Chemical duty");
    EXPECT_EQ(c->get_pump_type_note("ansi"), "") << "type notes keep their keys";
    EXPECT_TRUE(c->flags.flags.empty());
    EXPECT_TRUE(c->pump_curve_template_landscape.empty());
    EXPECT_TRUE(c->logos.empty()) << "an empty logo adds no entry";
    EXPECT_EQ(c->get_document_provider(), nullptr) << "a stored null provider";
}

TEST(PumpCatalogArchive, VersionFourCarriesFlagsLogoAndTablesOver)
{
    const auto c = from_text(fixture("catalog_v4.txt"));
    EXPECT_EQ(c->get_archive_version(), 4);
    EXPECT_EQ(c->get_catalog_name(), "ABC.old");
    EXPECT_EQ(c->vortano_version, 410);
    EXPECT_EQ(c->flags.flags, (std::map<std::string, std::string>{{"head_tolerance", "5"}, {"speed_as_hz", "true"}}));
    EXPECT_EQ(c->get_logo_paths(), (CPumpCatalog::byte_vector{1, 2, 3}));
    EXPECT_EQ(c->cost_analysis_template_portrait, (CPumpCatalog::byte_vector{7}));
    EXPECT_EQ(c->get_custom_header_text(), "Acme Pumps");
    EXPECT_EQ(c->print_data.print_config_big_graph.exe_name, "report.exe");
    EXPECT_EQ(c->print_data.print_config_big_graph.dpi, 300u);
    EXPECT_EQ(c->get_result_alias("CURVE"), "Pump Curve");
    EXPECT_EQ(c->get_power_settings(), (CPumpCatalog::text_table{{"Magnet Size", "Large"}}));
    EXPECT_FALSE(c->system_resistance_curve_available());
    EXPECT_EQ(c->format_speed_value(1750), "29.17");
}

TEST(PumpCatalogArchive, VersionFiveTakesFlagsWholeAndItsLogo)
{
    const auto c = from_xml_text(fixture("catalog_v5.xml"));
    EXPECT_EQ(c->flags.head_tolerance(), 3u);
    EXPECT_EQ(c->flags.flags.at("vendor_option"), "x");
    EXPECT_EQ(c->logos, (std::map<std::string, CPumpCatalog::byte_vector>{{"Path", {137, 80}}}));
    EXPECT_TRUE(c->pump_type_notes_resource_map.empty());
    EXPECT_EQ(c->get_catalog_name(), "ABC");
}

TEST(PumpCatalogArchive, VersionSixLowerCasesAliasKeysOnly)
{
    const auto c = from_xml_text(fixture("catalog_v6.xml"));
    EXPECT_EQ(c->get_catalog_name(), "ABC");
    for (const char* key : {"Magnet Size", "MAGNET SIZE", "magnet size"})
        EXPECT_EQ(c->get_result_alias(key, "none"), "Magnet") << key;
    EXPECT_EQ(c->power_settings_resource_map.get_or("Magnet Size", "none"), "Large");
    EXPECT_EQ(c->power_settings_resource_map.get_or("magnet size", "none"), "none");
    EXPECT_EQ(c->pump_type_notes_resource_map, CPumpCatalog().pump_type_notes_resource_map);
    EXPECT_EQ(c->get_logo_paths("Print"), (CPumpCatalog::byte_vector{255}));
    EXPECT_TRUE(c->get_logo_paths().empty());
}

TEST(PumpCatalogArchive, RefusesNewerVersionsAndDamagedArchives)
{
    std::string newer = fixture("catalog_v5.xml");
    newer.replace(newer.find("version=\"5\" object_id"), 11, "version=\"10\"");
    try {
        from_xml_text(newer);
        ADD_FAILURE() << "a version-10 catalog was read";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported .pmp format version 10.  Versions up to 9 are supported.");
    }

    std::string truncated = fixture("catalog_v4.txt");
    truncated.resize(truncated.find("Pump Curve"));
    EXPECT_THROW(from_text(truncated), boost::archive::archive_exception);

    std::string crafted = fixture("catalog_v4.txt");
    crafted.replace(crafted.find(" 3 0 1 2 3 "), 11, " 3000000000 0 1 2 3 ");
    EXPECT_THROW(from_text(crafted), boost::archive::archive_exception) << "a logo longer than the file";
}
