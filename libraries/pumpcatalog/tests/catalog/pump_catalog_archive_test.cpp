/*
 * Checks whole catalogs in their stored form: current ones must survive a round trip, versions 0,
 * 4, 5 and 6 must load into today's members, and newer or damaged ones must be refused. The
 * current catalog is built in memory, written and read back, while the old ones come from fixture
 * files. Fixtures are loaded as strings and parsed through one helper for text and one for XML, so
 * a test can change the version or a count beforehand. Archive errors pass through these helpers
 * to the tests.
 */
#include "archive_helpers.h"
#include "test_curves.h"
#include "catalog/every_kind_catalog.h"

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

namespace pump_catalog_archive_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;
using catalog_ptr = std::shared_ptr<CPumpCatalog>;

namespace {

// Returns the contents of the file and not its path. A file that can't be opened gives an empty
// string.
std::string fixture_path(const std::string& name)
{
    std::ifstream in(std::string(VORTANO_TEST_DATA) + "/catalog/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

catalog_ptr from_text(const std::string& text)
{
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    catalog_ptr c;
    ar >> c;
    return c;
}

// The element name has to be the one the XML fixtures have around the catalog pointer.
catalog_ptr from_xml_text(const std::string& text) { return from_xml<catalog_ptr>(text, "catalog"); }

} // namespace

TEST(PumpCatalogArchive, ACatalogOfEveryPumpKindRoundTripsThroughBothArchives)
{
    const auto original = std::make_shared<CPumpCatalog>(full_catalog());
    for (const auto& loaded : {text_round_trip(original), xml_round_trip(original)}) {
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(*loaded == *original);
        // Equality of catalogs ignores the file format and the archive version, so both are
        // checked on their own. 9 is also the highest version the reader accepts.
        EXPECT_EQ(loaded->get_file_format(), 2);
        EXPECT_EQ(loaded->get_archive_version(), 9);
        // The checks below index pumps by position, so a shorter list must stop the test here.
        ASSERT_EQ(loaded->pumps.size(), 6u);
        EXPECT_NE(dynamic_cast<const Disc_Pump*>(loaded->pumps[3].get()), nullptr);
        EXPECT_NE(dynamic_cast<const pumps::regenerative_turbine*>(loaded->pumps[4].get()), nullptr);
        EXPECT_EQ(loaded->pumps[2]->get_curve_type(), 'A');
        // Ascending and without repeats. 9999 is the entry for pumps that have no synchronous
        // speed.
        EXPECT_EQ(loaded->get_speeds(), (std::vector<std::uint16_t>{1150, 1750, 1770, 3500, 9999}));
        EXPECT_NE(dynamic_cast<const configuration::vertical_turbine_coupling_selector*>(loaded->coupling_selector.get()),
                  nullptr);
        EXPECT_NE(dynamic_cast<const catalog::IndexedDocumentProvider*>(loaded->get_document_provider()), nullptr);
        EXPECT_EQ(loaded->get_result_alias_in("de", "CURVE", ""), "Kennlinie");
    }
    const auto changed = std::make_shared<CPumpCatalog>(full_catalog());
    // One value deep inside the last pump is changed. If equality stopped at the catalog's own
    // members, the comparisons above would pass without proving that pumps survive.
    changed->pumps[5]->stages[6].head_derate = 2.5;
    EXPECT_FALSE(*text_round_trip(changed) == *original) << "the comparison sees a pump's stage";
}

TEST(PumpCatalogArchive, VersionZeroKeepsNotesAndLeavesFlagsAndTemplatesEmpty)
{
    const auto c = from_xml_text(fixture_path("catalog_v0.xml"));
    // The version read from the archive is kept after loading, while the file format is 2 as for a
    // current catalog.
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
    const auto c = from_text(fixture_path("catalog_v4.txt"));
    EXPECT_EQ(c->get_archive_version(), 4);
    EXPECT_EQ(c->get_catalog_name(), "ABC.old");
    EXPECT_EQ(c->vortano_version, 410);
    // The flags are held as pairs of text, so the number and the truth value appear here as
    // strings.
    EXPECT_EQ(c->flags.flags, (std::map<std::string, std::string>{{"head_tolerance", "5"}, {"speed_as_hz", "true"}}));
    // The single old logo must be found by a lookup without a name.
    EXPECT_EQ(c->get_logo_paths(), (CPumpCatalog::byte_vector{1, 2, 3}));
    EXPECT_EQ(c->cost_analysis_template_portrait, (CPumpCatalog::byte_vector{7}));
    EXPECT_EQ(c->get_custom_header_text(), "Acme Pumps");
    EXPECT_EQ(c->print_data.print_config_big_graph.exe_name, "report.exe");
    EXPECT_EQ(c->print_data.print_config_big_graph.dpi, 300u);
    EXPECT_EQ(c->get_result_alias("CURVE"), "Pump Curve");
    EXPECT_EQ(c->get_power_settings(), (CPumpCatalog::text_table{{"Magnet Size", "Large"}}));
    EXPECT_FALSE(c->system_resistance_curve_available());
    // The speed_as_hz flag carried over above takes effect here: 1750 / 60 = 29.1666..., shown as
    // 29.17.
    EXPECT_EQ(c->format_speed_value(1750), "29.17");
}

TEST(PumpCatalogArchive, VersionFiveTakesFlagsWholeAndItsLogo)
{
    const auto c = from_xml_text(fixture_path("catalog_v5.xml"));
    EXPECT_EQ(c->flags.head_tolerance(), 3u);
    // Flags are taken over as a whole, so one without an accessor of its own keeps its value
    // beside the known ones.
    EXPECT_EQ(c->flags.flags.at("vendor_option"), "x");
    EXPECT_EQ(c->logos, (std::map<std::string, CPumpCatalog::byte_vector>{{"Path", {137, 80}}}));
    EXPECT_TRUE(c->pump_type_notes_resource_map.empty());
    EXPECT_EQ(c->get_catalog_name(), "ABC");
}

TEST(PumpCatalogArchive, VersionSixLowerCasesAliasKeysOnly)
{
    const auto c = from_xml_text(fixture_path("catalog_v6.xml"));
    EXPECT_EQ(c->get_catalog_name(), "ABC");
    // The alias is found under any of the three spellings, since the stored keys were put in lower
    // case and the lookup ignores case.
    for (const char* key : {"Magnet Size", "MAGNET SIZE", "magnet size"})
        EXPECT_EQ(c->get_result_alias(key, "none"), "Magnet") << key;
    EXPECT_EQ(c->power_settings_resource_map.get_or("Magnet Size", "none"), "Large");
    // Keys of the power settings keep their case on loading, so the lower-case spelling finds
    // nothing and gives the fallback.
    EXPECT_EQ(c->power_settings_resource_map.get_or("magnet size", "none"), "none");
    EXPECT_EQ(c->pump_type_notes_resource_map, CPumpCatalog().pump_type_notes_resource_map);
    EXPECT_EQ(c->get_logo_paths("Print"), (CPumpCatalog::byte_vector{255}));
    // Only a "Print" logo is stored. Asking without a name doesn't fall back on it.
    EXPECT_TRUE(c->get_logo_paths().empty());
}

TEST(PumpCatalogArchive, RefusesNewerVersionsAndDamagedArchives)
{
    std::string newer = fixture_path("catalog_v5.xml");
    // The longer search text picks out the element that also has an object id. Only the 11
    // characters of the version attribute are replaced, so the object id stays and the XML is
    // still valid.
    newer.replace(newer.find("version=\"5\" object_id"), 11, "version=\"10\"");
    try {
        from_xml_text(newer);
        ADD_FAILURE() << "a version-10 catalog was read";
    } catch (const std::invalid_argument& e) {
        // A version that is too new is reported as an invalid argument and not as an archive
        // exception, so callers have to handle both. The message is compared to the letter,
        // including its two spaces.
        EXPECT_STREQ(e.what(), "Unsupported .pmp format version 10.  Versions up to 9 are supported.");
    }

    std::string truncated = fixture_path("catalog_v4.txt");
    // Cuts the text at the start of an alias, far into the catalog, after much of it has already
    // been read.
    truncated.resize(truncated.find("Pump Curve"));
    EXPECT_THROW(from_text(truncated), boost::archive::archive_exception);

    std::string crafted = fixture_path("catalog_v4.txt");
    // The first 3 is the length of the logo, and 1 2 3 are its bytes. The length becomes three
    // billion while the bytes stay, so the count has to be refused before that much is read.
    crafted.replace(crafted.find(" 3 0 1 2 3 "), 11, " 3000000000 0 1 2 3 ");
    EXPECT_THROW(from_text(crafted), boost::archive::archive_exception) << "a logo longer than the file";
}

} // namespace pump_catalog_archive_test
