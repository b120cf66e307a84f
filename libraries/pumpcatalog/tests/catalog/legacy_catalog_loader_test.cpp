/*
 * Writes small legacy catalogs with an optional settings file beside them, loads them and checks
 * the resulting CPumpCatalog, its pumps and the errors of bad input. Most tests go through the
 * fixture, whose write() puts both files under fixed names in one folder and whose load() runs
 * catalog_loader on the result. Each write replaces the catalog and the settings, while side files
 * such as motor tables, logos and shaft data stay in the folder for later loads. Some tests enter
 * lower down, at apply_catalog_settings or pump_loader, or higher up, at load_catalog.
 */
#include "legacy_catalog_writer.h"
#include "../archive_helpers.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/catalog_loader.h>
#include <tdr/pumpcatalog/catalog/catalog_settings.h>
#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/catalog/report_images.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/lexical_cast.hpp>
#include <filesystem>
#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

namespace legacy_catalog_loader_test {

using namespace legacy_fixture;
using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using tdr::testing::scratch_folder;

namespace {

// A diameter pump and a variable-speed pump.
std::vector<pump> two_pumps()
{
    // The first byte of the id, 0x11 here and 0x22 below, is what the tests use to tell whose id
    // they got.
    pump d;
    d.data.model = "2x3-8";
    d.data.test_speed = 3500;
    d.data.suction_us = 3;
    // The sign selects how the minimum is meant: -50 is expected back as flow type 2 with a fixed
    // flow of 50 gpm.
    d.data.min_flow = -50;
    d.data.thrust_factor = 12;
    // The left edge is negative on purpose; the selection curve built from this window must start
    // at flow 0.
    d.data.window[0] = {-20, 150};
    d.data.window[1] = {20, 140};
    d.data.min_stages = 1;
    d.data.max_stages = 6;
    // The first entry covers stage 1 with a factor of 0.98. The second covers 3 to 5 with 0, which
    // loads as no factor at all. The range of 1 to 6 stages above decides which stage counts
    // exist.
    d.data.stages = {{1, 1, 0.98f}, {3, 5, 0.0f}};
    d.data.id[0] = 0x11;
    d.data.rated_flow = 250;
    d.curves.iso = {{7000, 0, 90, 100}};
    d.curves.slots = {diameter_curve(8.0f), diameter_curve(7.0f, 0.85f)};

    pump s;
    s.data.model = "V-40";
    // Lies outside the two-entry speed table of the first test, so this pump is expected to have
    // no synchronous speed.
    s.data.speed_index = 9999;
    s.data.test_speed = 0;
    s.data.min_speed = 900;
    s.data.max_speed = 3600;
    s.data.id[0] = 0x22;
    // Both curves have the same diameter and differ in speed. Type 'S' makes the loader put them
    // into a speed curve container instead of a diameter one.
    curve_slot fast = diameter_curve(9.5f);
    fast.type = 'S';
    fast.speed = 3550;
    curve_slot slow = diameter_curve(9.5f, 0.5f);
    slow.type = 'S';
    slow.speed = 1750;
    s.curves.slots = {fast, slow};
    return {d, s};
}

class LegacyCatalogLoader : public ::testing::Test {
protected:
    // Returns the path to load. A test may call it repeatedly, and each call replaces the catalog
    // of the one before.
    std::string write(const header& h, const std::vector<pump>& pumps, const std::string& settings = "")
    {
        dir.write("Kestrel.PMP", as_text(catalog_file(h, pumps)));
        std::error_code ec;
        // Without this, a call with no settings would load the file an earlier call left behind.
        // The error_code form keeps a failed removal from throwing.
        std::filesystem::remove(dir.file("Kestrel.ini"), ec);
        if (!settings.empty()) dir.write("Kestrel.ini", settings);
        return dir.file("Kestrel.PMP");
    }
    // Passes a new counting_ids() each time, so generated ids start again from 1 with every load.
    // With false the loader gets an empty generator.
    std::unique_ptr<CPumpCatalog> load(const std::string& path, bool with_generator = true)
    {
        catalog_loader loader;
        return loader.load(path, with_generator ? counting_ids() : pump_id_generator());
    }
    // The text of the exception the load ends with, or "" when it loads.
    std::string failure(const std::string& path)
    {
        // An exception not derived from std::exception passes through and fails the test by
        // itself.
        try {
            load(path);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    // Built from iterators, since the catalog is binary and its zero bytes must survive.
    static std::string as_text(const bytes& b) { return std::string(b.begin(), b.end()); }

    scratch_folder dir;
};

double rpm(speed_quantity s) { return tdr::units::rpm.from_base(s.value()); }

} // namespace

TEST_F(LegacyCatalogLoader, LoadsPumpsAndSettings)
{
    header h;
    h.version = 101;
    h.speed_table = {3550, 1750};
    // The sign matters here: -1 turns on tenths for the catalog and for each pump, and the pump's
    // rounder then holds 1.
    h.efficiency_precision = -1;
    // With 2 the catalog's own flag stays off, yet the first pump's flag is expected on further
    // down. The two must not be derived from each other.
    h.convert_power_to_efficiency = 2;
    h.head_tolerance = 3;
    const std::string path = write(h, two_pumps(),
                                   "[DEFAULTS]\nMotorSizing=MaxCurve\n"
                                   "[MOTOR]\nMsg=See motor list\nMotorPowerListHP=10; 5,7.5\n"
                                   "[HEADER]\nLine1=Kestrel Pumps\nLine2=Sales\n"
                                   "[SRCOPTIONS]\nAvailable=No\nDefault=True\n"
                                   "[MAXNOLPOWER]\n3550=15\n"
                                   "[ALIAS]\nCurve=Trim\n[POWER]\nPath=\n"
                                   "[CUSTOM_PRINT]\nBigGraph=big.exe\nBigGraph_graph_dpi=word\nCustomHeader1=A\n"
                                   "CustomHeader3=C\n"
                                   "[PUMPS]\n0=General note\n");
    const auto catalog = load(path);

    EXPECT_EQ(catalog->file_name, path);
    EXPECT_EQ(catalog->get_catalog_name(), "Kestrel");
    EXPECT_EQ(catalog->catalog_vendor, "Kestrel Pumps");
    EXPECT_EQ(catalog->vortano_version, 1050);
    EXPECT_TRUE(catalog->flags.efficiency_show_tenths());
    EXPECT_FALSE(catalog->flags.convert_power_to_efficiency()) << "only 1 turns the catalog flag on";
    EXPECT_EQ(catalog->flags.head_tolerance(), 3u);
    EXPECT_EQ(catalog->motor_sizing_criteria, CPumpCatalog::max_curve_sizing);
    EXPECT_EQ(catalog->motor_msg, "See motor list");
    // Both the semicolon and the comma separate values, blanks are ignored and the list comes out
    // sorted: "10; 5,7.5" gives 5, 7.5, 10.
    EXPECT_EQ(catalog->get_motor_power_list(), (std::vector<double>{5, 7.5, 10}));
    EXPECT_EQ(catalog->print_data.header_lines.size(), 2u);
    EXPECT_EQ(catalog->print_data.custom_header_lines.size(), 1u) << "numbering stops at the first gap";
    EXPECT_EQ(catalog->print_data.print_config_big_graph.exe_name, "big.exe");
    // A resolution that is not a number reads as 0, not as the default. The default of 400 applies
    // where the setting is absent, as for the datasheet.
    EXPECT_EQ(catalog->print_data.print_config_big_graph.dpi, 0u);
    EXPECT_EQ(catalog->print_data.print_config_datasheet.dpi, 400u);
    EXPECT_EQ(catalog->print_data.print_config_big_graph.graph_x_inches, 1.0);
    EXPECT_TRUE(catalog->generate_system_resistance_curve_available);
    EXPECT_TRUE(catalog->generate_system_resistance_curve_default);
    EXPECT_EQ(catalog->get_result_alias("curve"), "Trim");
    ASSERT_TRUE(catalog->get_motor_table()) << "no [MOTOR] Path: the built-in table";
    EXPECT_FALSE(catalog->critic_factories.factories.empty()) << "the default critics";
    EXPECT_NE(dynamic_cast<const IndexedDocumentProvider*>(catalog->get_document_provider()), nullptr);

    ASSERT_EQ(catalog->pumps.size(), 2u);
    const CPump& d = *catalog->pumps[0];
    // Compares the exact class, which a dynamic_cast would not do: it would accept a derived pump
    // too.
    EXPECT_EQ(typeid(d), typeid(CPump));
    EXPECT_EQ(d.props.size, "2x3-8");
    EXPECT_EQ(d.props.mfg_type, "ANSI");
    EXPECT_EQ(d.props.company, "Kestrel Pumps");
    EXPECT_EQ(d.props.catalog, "Kestrel");
    EXPECT_EQ(d.props.note_language_map.get("en"), "General note") << "note 0 of the [PUMPS] texts";
    EXPECT_EQ(d.get_id().data[0], 0x11);
    EXPECT_DOUBLE_EQ(d.props.suction_diameter_us->value(), tdr::units::in.to_base(3.0));
    EXPECT_DOUBLE_EQ(d.props.thrust_factor->value(), tdr::units::pounds_force_per_foot.to_base(12.0));
    // The synchronous speed comes from the catalog's speed table, while the test speed is the 3500
    // stored with the pump itself.
    EXPECT_DOUBLE_EQ(rpm(*d.get_curves().synch_speed()), 3550);
    EXPECT_DOUBLE_EQ(rpm(d.get_test_speed()), 3500);
    EXPECT_EQ(d.get_hydraulics().Curves.size(), 2u);
    EXPECT_EQ(d.get_hydraulics().MinFlow.flow_type(), 2);
    EXPECT_DOUBLE_EQ(d.get_hydraulics().MinFlow.fixed_flow()->value(), tdr::units::gpm.to_base(50.0));
    // Two window corners in the record become five points on the selection curve.
    ASSERT_EQ(d.get_hydraulics().SelCurve.size(), 5u);
    EXPECT_EQ(d.get_hydraulics().SelCurve[0].flow.value(), 0.0);
    EXPECT_EQ(d.get_hydraulics().IsoWork.size(), 1u);
    std::vector<unsigned> counts;
    for (const auto& s : d.stages) counts.push_back(s.first);
    EXPECT_EQ(counts, (std::vector<unsigned>{1, 2, 3, 4, 5, 6}));
    // The file holds a float, so the expected value is 0.98f widened to double, which is not equal
    // to the double 0.98.
    EXPECT_EQ(d.get_stage_eff_derate(1), boost::optional<double>(double(0.98f)));
    // Stage count 4 exists but its stored factor is 0, so there is no derating to report.
    EXPECT_FALSE(d.get_stage_eff_derate(4));
    EXPECT_TRUE(d.get_pump_flags().efficiency_show_tenths);
    EXPECT_TRUE(d.get_pump_flags().convert_power_to_efficiency);
    EXPECT_EQ(d.get_eff_rounder().iEffPrecTenths, 1);
    ASSERT_TRUE(d.get_maximum_nol_power());
    // The key 3550 in [MAXNOLPOWER] is matched with the pump's synchronous speed, and 15 hp become
    // watts at 746 each. The second pump has no synchronous speed and therefore gets no limit.
    EXPECT_DOUBLE_EQ(d.get_maximum_nol_power()->value(), 15 * 746.0);
    EXPECT_DOUBLE_EQ(d.props.rated_flow->value(), tdr::units::gpm.to_base(250.0));
    // A stored zero is a value here: the field is set and holds 0, which differs from an empty
    // one.
    EXPECT_TRUE(d.props.min_motor_power && d.props.min_motor_power->value() == 0.0);

    const CPump& s = *catalog->pumps[1];
    EXPECT_NE(dynamic_cast<const pumps::speed_curve_container*>(&s.get_curves()), nullptr);
    EXPECT_FALSE(s.get_curves().synch_speed());
    EXPECT_FALSE(s.get_maximum_nol_power());
    // This pump sets no stage limits and ends up with a single stage count.
    EXPECT_EQ(s.stages.size(), 1u);
}

TEST_F(LegacyCatalogLoader, EveryFormatGenerationLoads)
{
    // The list brackets the points where the expectations change: ids are read from the file from
    // 87 on, and stage factors after 70. A generated id carries its count in the last byte, a
    // stored one its mark in the first.
    for (int version : {70, 79, 86, 87, 91, 99, 100, 101}) {
        header h;
        h.version = version;
        const auto catalog = load(write(h, two_pumps()));
        ASSERT_EQ(catalog->pumps.size(), 2u) << version;
        // Ids of older catalogs come from the generator.
        EXPECT_EQ(catalog->pumps[0]->get_id().data[version < 87 ? 15 : 0], version < 87 ? 1 : 0x11) << version;
        EXPECT_EQ(catalog->pumps[0]->stages.size(), 6u) << version;
        EXPECT_EQ(catalog->pumps[0]->get_stage_eff_derate(1).is_initialized(), version > 70) << version;
        EXPECT_EQ(catalog->pumps[0]->get_hydraulics().Curves.size(), 2u) << version;
    }

    // A catalog with no pumps is valid and loads as an empty list.
    header empty;
    EXPECT_TRUE(load(write(empty, {}))->pumps.empty());
}

TEST_F(LegacyCatalogLoader, SideFilesStayInsideTheCatalogFolder)
{
    header h;
    const auto pumps = two_pumps();
    // NONE switches the motor table off, unlike a missing Path, which brings in the built-in
    // table.
    EXPECT_FALSE(load(write(h, pumps, "[MOTOR]\nPath=NONE\n"))->get_motor_table());

    // A named motor table is read from the catalog's folder.
    dir.write("motors.txt", "not a motor table\n");
    // The wording separates the causes: "loading" for a file that was found but is no motor table,
    // "opening" for one that could not be reached.
    EXPECT_EQ(failure(write(h, pumps, "[MOTOR]\nPath=motors.txt\n")),
              "Error loading motor table (" + dir.file("motors.txt") + ")");
    EXPECT_EQ(failure(write(h, pumps, "[MOTOR]\nPath=missing.txt\n")),
              "Error opening motor table (" + dir.file("missing.txt") + ")");
    // Paths are refused: a catalog cannot make the program read files outside its folder.
    EXPECT_EQ(failure(write(h, pumps, "[MOTOR]\nPath=C:\\Windows\\win.ini\n")),
              "Error opening motor table (C:\\Windows\\win.ini)");
    // The file does exist in the catalog folder's terms as motors.txt, but the parent step in the
    // name is refused. The message repeats the setting as written, whereas plain names are
    // reported with the full path.
    EXPECT_EQ(failure(write(h, pumps, "[MOTOR]\nPath=..\\motors.txt\n")), "Error opening motor table (..\\motors.txt)");

    // The type of the exception is checked here as well as its text, so failure() would not do: it
    // turns every std::exception into a string.
    try {
        load(write(h, pumps, "[CATALOG]\ncritics=critics.xml\n"));
        ADD_FAILURE() << "loaded without its critics";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "catalog, critics specified in ini, but not found on disk: " + dir.file("critics.xml"));
    }
    EXPECT_EQ(failure(write(h, pumps, "[MOTOR]\nmotor_selector_factory=..\\f.xml\n")),
              "Motor selector factory file is not a plain file name: ..\\f.xml");
}

TEST_F(LegacyCatalogLoader, LogosFromTheCatalogFolderOrTheBuiltInOne)
{
    header h;
    const auto pumps = two_pumps();
    dir.write("logo.bmp", "BM logo");
    // The same seven bytes as the file above; logos are kept as raw file contents and the text
    // need not be a real image.
    const std::vector<unsigned char> own{'B', 'M', ' ', 'l', 'o', 'g', 'o'};
    const std::vector<unsigned char>& built_in = GetDefaultLogoImage();
    using logos = std::map<std::string, CPumpCatalog::byte_vector>;
    struct Case {
        std::string settings;
        bool default_logos;
        logos expected;
    };
    // With default logos on, a named logo that is missing or refused gets the built-in image, and
    // so does "Path" when it is not set. With them off, those entries are absent and the map holds
    // just what was read from the folder.
    const Case cases[] = {
        {"[LOGO]\nPrint=logo.bmp\nCurve=missing.png\nSheet=..\\logo.bmp\n", true,
         {{"Print", own}, {"Curve", built_in}, {"Sheet", built_in}, {"Path", built_in}}},
        {"[LOGO]\nPrint=logo.bmp\nCurve=missing.png\n", false, {{"Print", own}}},
        {"[LOGO]\nPath=logo.bmp\n", true, {{"Path", own}}},
        {"[LOGO]\nPath=missing.png\n", true, {{"Path", built_in}}},
        {"", true, {{"Path", built_in}}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const std::string path = write(h, pumps, c.settings);
        catalog_loader loader(c.default_logos);
        const auto catalog = loader.load(path, counting_ids());
        EXPECT_EQ(catalog->logos, c.expected) << c.settings << c.default_logos;
    }
}

TEST_F(LegacyCatalogLoader, LocalizedSettingsGiveEachLanguageItsTexts)
{
    // Written directly, since this test applies the settings to a catalog made by hand and needs
    // no pump file.
    dir.write("Kestrel.ini", "[TYPES]\nANSI=End suction\n[TYPES:de]\nANSI=Normpumpe\n"
                             "[ALIAS]\nCurve=Trim\n[ALIAS:de]\nCurve=Laufrad\n"
                             "[PUMPS]\n3=Note\n[PUMPS:pt]\n3=Nota\n[PUMPS:pt-BR]\n4=Nota do Brasil\n");
    const auto settings = std::make_shared<tdr::pump_catalog::catalog::CIniFile>();
    ASSERT_TRUE(settings->Load(dir.file("Kestrel.ini")));
    CLanguage table;
    ASSERT_TRUE(table.LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/catalog/catalog_languages.dat"));

    CPumpCatalog catalog;
    catalog.file_name = dir.file("Kestrel.PMP");
    // The codes are English, German and "pt-BR". The last one also brings in the [PUMPS:pt]
    // section, which note 3 in Portuguese relies on below.
    apply_catalog_settings(settings, catalog, catalog.file_name, false, LocalizedSectionCodes(table));
    EXPECT_EQ(catalog.get_pump_type_note("en", "ANSI"), "End suction");
    EXPECT_EQ(catalog.get_pump_type_note("de", "ANSI"), "Normpumpe");
    EXPECT_EQ(catalog.get_result_alias_in("de", "CURVE", ""), "Laufrad") << "alias keys are lower case";
    EXPECT_EQ(catalog.get_result_alias_in("en", "curve", ""), "Trim");
    EXPECT_EQ(catalog.get_pump_note("pt", 3), "Nota");
    EXPECT_EQ(catalog.get_pump_note("pt-BR", 4), "Nota do Brasil");
    EXPECT_EQ(catalog.get_pump_note("en", 3), "Note");

    // Without languages every text is the English one.
    CPumpCatalog english;
    english.file_name = catalog.file_name;
    apply_catalog_settings(settings, english, english.file_name, false, {});
    EXPECT_EQ(english.get_pump_type_note("de", "ANSI"), "End suction");
}

TEST_F(LegacyCatalogLoader, MalformedCatalogsFailWithTheirTexts)
{
    header h;
    auto pumps = two_pumps();
    // An empty item is an error, not skipped: "5,,7" has one in the middle and the list on the
    // next line has one after its last comma.
    EXPECT_THROW(load(write(h, pumps, "[MOTOR]\nMotorPowerListHP=5,,7\n")), boost::bad_lexical_cast);
    EXPECT_THROW(load(write(h, pumps, "[MOTOR]\nMotorPowerListHP=5,7,\n")), boost::bad_lexical_cast);
    // The keys of this section are speeds and must be numbers.
    EXPECT_THROW(load(write(h, pumps, "[MAXNOLPOWER]\nfast=15\n")), boost::bad_lexical_cast);

    pumps[1].curves.slots[0].type = 'x';
    EXPECT_EQ(failure(write(h, pumps)), "Unknown curve type in pump_loader.");

    // Version 86 stores no ids, so a generator is required. The pumps are made anew because the
    // local ones now contain the unknown curve type.
    header old;
    old.version = 86;
    const std::string path = write(old, two_pumps());
    // failure() loads with a generator, so the case without one needs its own try block.
    try {
        load(path, false);
        ADD_FAILURE() << "loaded without ids";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Catalog does not contain pump ID's & no id generator supplied.");
    }
}

TEST_F(LegacyCatalogLoader, PumpLoaderSkipsRecordsWithoutCurvesAndChecksIndexes)
{
    header h;
    auto pumps = two_pumps();
    // The copy must be taken before the curves are cleared. The file then holds three records: one
    // without curves, V-40, and a complete copy of the first pump.
    pumps.push_back(pumps[0]);
    pumps[0].curves.slots.clear();
    const auto catalog = load(write(h, pumps));
    // The record without curves is left out, so positions in the catalog no longer match record
    // numbers: V-40 is record 1 but pump 0.
    ASSERT_EQ(catalog->pumps.size(), 2u);
    EXPECT_EQ(catalog->pumps[0]->props.size, "V-40");

    catalog_loader loader;
    // Fills the records that get_records() hands to the pump loader below, which then reads single
    // pumps from them.
    loader.read_record_file(dir.file("Kestrel.PMP"), counting_ids());
    // The empty deleter leaves ownership with the unique_ptr. The view is declared later and so
    // goes away first; a copy of it must not outlive the catalog.
    std::shared_ptr<CPumpCatalog> view(catalog.get(), [](CPumpCatalog*) {});
    pump_loader pumps_of(view, loader.get_records(), legacy_catalog_data(), false, dir.str());
    // Three records make 0 to 2 the valid indexes. An index past the end throws, while a record
    // without curves and an unknown id give null.
    EXPECT_THROW(pumps_of.load_from_catalog(3), std::range_error);
    EXPECT_FALSE(pumps_of.load_from_catalog(0));
    // The braces zero the remaining bytes, so that the first one alone decides which pump is
    // meant.
    boost::uuids::uuid unknown{};
    unknown.data[0] = 0x77;
    EXPECT_FALSE(pumps_of.load_by_id(unknown));
    boost::uuids::uuid second{};
    second.data[0] = 0x22;
    ASSERT_TRUE(pumps_of.load_by_id(second));
    // The same id can be asked for repeatedly and yields the pump each time.
    EXPECT_EQ(pumps_of.load_by_id(second)->props.size, "V-40");
}

TEST(LegacyCatalogSettings, MotorSizingTexts)
{
    // Case does not matter, as "designcurve" shows. "none" and "NoSizing" are not synonyms: the
    // first gives 2, the second 0.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"MaxCurve", 3}, {"DP", 1}, {"none", 2}, {"NoSizing", 0}, {"designcurve", 2}, {"INVALID", 2}};
    for (const auto& c : cases) EXPECT_EQ(motor_sizing_from_text(c.first), c.second) << c.first;
}

TEST_F(LegacyCatalogLoader, LoadingEntryTakesLegacyFilesToThisLoader)
{
    header h;
    h.version = 86; // no ids of its own: the entry draws random ones
    const auto catalog = load_catalog(write(h, two_pumps(), "[MOTOR]\nMsg=entry\n"), true);
    ASSERT_EQ(catalog->pumps.size(), 2u);
    EXPECT_EQ(catalog->motor_msg, "entry");
    EXPECT_FALSE(catalog->pumps[0]->get_id().is_nil());
    // The ids are random, so the test can check just that they are set and differ.
    EXPECT_NE(catalog->pumps[0]->get_id(), catalog->pumps[1]->get_id());
    EXPECT_EQ(catalog_format_of(dir.file("Kestrel.PMP")), legacy_catalog_format);
}

TEST_F(LegacyCatalogLoader, CouplingSelectorFromVerticalTurbineTablesOrMagnetTable)
{
    using namespace tdr::pump_catalog::configuration;
    header h;
    const auto pumps = two_pumps();
    dir.write("Column.ptbl", "M\r\nR\t0.00015\t0.045\t120\r\n"
                             "Z\tSTD\t6\t150\t6.065\t0.28\t154.1\t7.1\r\n");
    pumpcatalog_test::vt_fixture vt;
    dir.write("shafts.xml", pumpcatalog_test::to_xml(vt.data, "vertical_turbine_archive"));
    // One heading row and two data rows; the table below must report two rows, not three. The line
    // ends are carriage return and line feed so that their conversion shows.
    dir.write("magnets.txt", "Model\tHP\r\nM1\t5\r\nM2\t10\r\n");
    const std::string both = "[VERTICAL_TURBINE]\nlineshaft_table=shafts.xml\npipe_table=Column.ptbl\n";

    const auto turbine = load(write(h, pumps, both));
    // The selector is held by its base type, and the cast shows which kind was made from the
    // settings.
    const auto* vts = dynamic_cast<const vertical_turbine_coupling_selector*>(turbine->coupling_selector.get());
    ASSERT_TRUE(vts);
    ASSERT_TRUE(vts->column_data);
    EXPECT_EQ(vts->column_data->lineshafts.size(), 2u);
    EXPECT_EQ(vts->column_data->pipes.schedules.size(), 1u);

    const auto magnetic = load(write(h, pumps, "[POWER]\nPath=magnets.txt\n"));
    const auto* ms = dynamic_cast<const magnetic_coupling_selector*>(magnetic->coupling_selector.get());
    ASSERT_TRUE(ms);
    ASSERT_TRUE(ms->hp_table);
    EXPECT_EQ(ms->hp_table->GetRowCount(), 2);
    EXPECT_EQ(ms->settings.at("Path"), "magnets.txt");
    // Besides its own keys, the section receives the whole text of the table under this name, with
    // line feeds alone. The catalog's resource map must hold the same text.
    EXPECT_EQ(ms->settings.at("MagneticFileData"), "Model\tHP\nM1\t5\nM2\t10\n");
    EXPECT_EQ(magnetic->power_settings_resource_map.get("MagneticFileData"), "Model\tHP\nM1\t5\nM2\t10\n");

    // Incomplete, damaged or absent side files leave the catalog without a coupling selector.
    const std::pair<const char*, std::string> without[] = {
        {"no side files", ""},
        {"only lineshafts", "[VERTICAL_TURBINE]\nlineshaft_table=shafts.xml\n"},
        {"missing pipe table", "[VERTICAL_TURBINE]\nlineshaft_table=shafts.xml\npipe_table=none.ptbl\n"},
        {"damaged lineshafts", "[VERTICAL_TURBINE]\nlineshaft_table=Column.ptbl\npipe_table=Column.ptbl\n"},
        {"pipe table outside the folder", "[VERTICAL_TURBINE]\nlineshaft_table=shafts.xml\npipe_table=..\\Column.ptbl\n"},
        {"missing magnet table", "[POWER]\nPath=none.txt\n"},
        {"magnet table outside the folder", "[POWER]\nPath=..\\magnets.txt\n"},
    };
    // These files are optional for the load: a bad one costs the coupling selector but leaves the
    // pumps, whereas a bad motor table ends the whole load.
    for (const auto& c : without) {
        const auto catalog = load(write(h, pumps, c.second));
        EXPECT_FALSE(catalog->coupling_selector) << c.first;
        EXPECT_EQ(catalog->pumps.size(), 2u) << c.first;
    }

    // Each half is valid on its own and was loaded above; the combination is what makes the load
    // fail.
    EXPECT_EQ(failure(write(h, pumps, both + "[POWER]\nPath=magnets.txt\n")),
              "make_coupling_selector(): can't combine vertical turbine couplings with a magnetic drive coupling.");
}

} // namespace legacy_catalog_loader_test
