#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/catalog/ini_file.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include "../../samples/demo_catalog.h"

#include <tdr/utility/testing/scratch_folder.h>

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace universal_catalog_loader_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;
using namespace tdr::pump_catalog::catalog;
using tdr::testing::scratch_folder;

namespace {

std::string archive_bytes(const CPumpCatalog& catalog)
{
    std::ostringstream out;
    file::catalog_file_factory::make_current()->save(catalog, out);
    return out.str();
}

boost::uuids::uuid id(const char* text) { return boost::uuids::string_generator()(text); }

// A pump of one diameter curve whose points carry the given speed (rev/s), or none.
std::shared_ptr<CPump> pump_with_curve(boost::optional<double> point_speed, std::int32_t circulator_mode)
{
    performance_curve curve(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 6.0), 2900u, false, ""), 0,
                            curve_basis_geometry());
    for (int i = 0; i < 4; ++i) {
        curve_point p;
        p.set_flow(si<flow_quantity>(0.01 * i));
        p.set_head(si<length_quantity>(30.0 - 4.0 * i * i));
        p.set_efficiency(20.0 * i);
        if (point_speed) p.set_speed(si<speed_quantity>(*point_speed - 0.01 * (3 - i)));
        curve.push_back(p);
    }
    pump_hydraulics hydraulics;
    hydraulics.Curves.push_back(curve);
    auto container = std::make_shared<pumps::diameter_curve_container>();
    container->set_hydraulics(hydraulics);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    pump->circulator_mode = circulator_mode;
    return pump;
}

std::unique_ptr<CPumpCatalog> through_file(const CPumpCatalog& catalog, const scratch_folder& folder,
                                           const std::string& name = "cat.PMP")
{
    folder.write(name, archive_bytes(catalog));
    return load_catalog(folder.file(name), false);
}

} // namespace

TEST(CatalogLoading, FormatIsToldByTheFirstBytes)
{
    struct Case {
        std::string bytes;
        catalog_format format;
    };
    const Case cases[] = {
        {"\xAB\xAB\xAC\xAC", legacy_catalog_format},
        {std::string("\xAB\xAB\0\0rest", 8), legacy_catalog_format},
        {"\xAC\xAC\xAC\xAC", archive_catalog_format},
        {std::string("\xAC\xAC\xAC\0", 4), unknown_catalog_format},
        {"\xAB\xAC\xAC\xAC", unknown_catalog_format},
        {"\xAB\xAB", unknown_catalog_format},
        {"", unknown_catalog_format},
        {"[TYPES]\r\n", unknown_catalog_format},
    };
    scratch_folder folder;
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        EXPECT_EQ(detect_catalog_format(in), c.format) << c.bytes.size();
        folder.write("f.PMP", c.bytes);
        EXPECT_EQ(catalog_format_of(folder.file("f.PMP")), c.format);
        EXPECT_EQ(is_archive_catalog(folder.file("f.PMP")), c.format == archive_catalog_format);
    }
    EXPECT_EQ(catalog_format_of(folder.file("missing.PMP")), unknown_catalog_format);
}

TEST(CatalogLoading, FilesOfNoKnownFormatAreRefused)
{
    scratch_folder folder;
    folder.write("text.PMP", "[TYPES]\r\nA=B\r\n");
    folder.write("short.PMP", std::string("\xAC\xAC\xAC\0", 4));
    for (const char* name : {"text.PMP", "short.PMP", "missing.PMP"}) {
        try {
            load_catalog(folder.file(name), true);
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid File Format: 0") << name;
        }
    }
    std::istringstream legacy(std::string("\xAB\xAB\0\0", 4));
    try {
        load_catalog_from_stream(legacy);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Catalog loading in stream mode is not supported for legacy catalog format");
    }
}

TEST(CatalogLoading, ArchiveCatalogLoadsWhateverItsNameWithItsPathAndDocumentRoot)
{
    scratch_folder folder;
    std::filesystem::create_directory(folder.path() / "docs");
    CPumpCatalog catalog;
    catalog.catalog_vendor = "V";
    catalog.catalog_version = "7";
    catalog.catalog_update_date = "2026-01-02";
    catalog.pumps.push_back(pump_with_curve(boost::none, CPump::no_circulator));
    catalog.set_document_provider(IndexedDocumentProvider(std::make_shared<CIniFile>(
        CIniFile::section_map{{"ONLINE", {{"Subdir", "docs"}}}})));

    const auto loaded = through_file(catalog, folder, "catalog.data");
    EXPECT_TRUE(*loaded == catalog);
    EXPECT_EQ(loaded->catalog_path, folder.file("catalog.data"));
    const auto* docs = dynamic_cast<const IndexedDocumentProvider*>(loaded->get_document_provider());
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->document_root(), folder.file("docs"));

    std::string vendor, version, date;
    read_catalog_info(folder.file("catalog.data"), vendor, version, date);
    EXPECT_EQ(vendor + "|" + version + "|" + date, "V|7|2026-01-02");

    const std::string bytes = folder.read("catalog.data");
    const auto from_bytes = load_catalog_from_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(*from_bytes == catalog);
    EXPECT_TRUE(from_bytes->catalog_path.empty());
}

TEST(CatalogLoading, LowNpshPumpsAreLinkedByIdentifier)
{
    scratch_folder folder;
    CPumpCatalog catalog;
    auto main = pump_with_curve(boost::none, CPump::no_circulator);
    auto low = pump_with_curve(boost::none, CPump::no_circulator);
    main->set_id(id("11111111-2222-4333-8444-555555555555"));
    low->set_id(id("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));
    main->low_npsh_pump_guids = {"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}", "99999999-2222-4333-8444-555555555555"};
    catalog.pumps = {main, low};

    const auto loaded = through_file(catalog, folder);
    const auto& links = loaded->pumps[0]->low_npsh_pumps;
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links.begin()->first, low->get_id());
    EXPECT_EQ(links.begin()->second, loaded->pumps[1]);

    main->low_npsh_pump_guids = {"not a uuid"};
    folder.write("bad.PMP", archive_bytes(catalog));
    EXPECT_THROW(load_catalog(folder.file("bad.PMP"), true), std::runtime_error);
}

TEST(CatalogLoading, FixedSpeedCirculatorsAreSelectedOnTheirDesignCurve)
{
    scratch_folder folder;
    CPumpCatalog catalog;
    catalog.pumps = {pump_with_curve(48.33, CPump::fixed_speed), pump_with_curve(boost::none, CPump::fixed_speed),
                     pump_with_curve(48.33, CPump::proportional_pressure)};
    const auto loaded = through_file(catalog, folder);

    const performance_curve design = loaded->pumps[0]->get_hydraulics().Curves.at(0);
    const auto* label = dynamic_cast<const LabelCurveType*>(design.get_basis().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_label(), "design");
    EXPECT_EQ(label->rpm(), 2900u);
    EXPECT_FALSE(label->get_display_speed_as_hz());
    ASSERT_TRUE(loaded->pumps[0]->circulator_curve);
    EXPECT_TRUE(*loaded->pumps[0]->circulator_curve == catalog.pumps[0]->get_hydraulics().Curves.at(0));
    EXPECT_EQ(design.points().size(), catalog.pumps[0]->get_hydraulics().Curves.at(0).points().size());

    // No point carries a speed: the curve stays, and a copy is kept beside it.
    EXPECT_TRUE(loaded->pumps[1]->get_hydraulics().Curves.at(0) == catalog.pumps[1]->get_hydraulics().Curves.at(0));
    ASSERT_TRUE(loaded->pumps[1]->circulator_curve);
    EXPECT_TRUE(*loaded->pumps[1]->circulator_curve == catalog.pumps[1]->get_hydraulics().Curves.at(0));

    EXPECT_TRUE(*loaded->pumps[2] == *catalog.pumps[2]);
    EXPECT_FALSE(loaded->pumps[2]->circulator_curve);

    // A fixed-speed circulator without curves has nothing to select on.
    auto bare = std::make_shared<CPump>();
    bare->circulator_mode = CPump::fixed_speed;
    catalog.pumps = {bare};
    folder.write("bare.PMP", archive_bytes(catalog));
    EXPECT_THROW(load_catalog(folder.file("bare.PMP"), true), std::invalid_argument);
}

// A damaged file can hold null pointers where pumps and their curves belong; every later
// operation would follow them, so such a file is refused.
TEST(CatalogLoading, PumpEntriesWithoutPumpOrCurvesAreRefused)
{
    scratch_folder folder;
    CPumpCatalog catalog;
    auto no_curves = pump_with_curve(boost::none, 0);
    no_curves->set_curves(nullptr);
    const std::vector<std::shared_ptr<CPump>> damaged[] = {{pump_with_curve(boost::none, 0), no_curves},
                                                           {pump_with_curve(boost::none, 0), nullptr}};
    for (const auto& pumps : damaged) {
        catalog.pumps = pumps;
        folder.write("damaged.PMP", archive_bytes(catalog));
        EXPECT_THROW(load_catalog(folder.file("damaged.PMP"), false), std::invalid_argument);
    }
}

TEST(CatalogLoading, DemonstrationCatalogInTheRepositoryIsCurrent)
{
    // samples/DEMO.PMP is written by pumpcatalog_demo_catalog; run it again when this fails.
    const auto loaded = load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    const auto built = samples::make_demo_catalog();
    EXPECT_TRUE(*loaded == *built);
    EXPECT_EQ(loaded->pumps.size(), 12u);
    EXPECT_EQ(loaded->get_speeds(), (std::vector<std::uint16_t>{1200, 1500, 1800, 3000, 3600, 9999}));
    EXPECT_EQ(loaded->get_pump_types(), (std::vector<std::string>{"Disc", "End Suction", "Inline", "Regenerative Turbine",
                                                                   "Split Case", "Variable Speed"}));
}

TEST(CatalogLoading, InfoOfAnArchiveCatalogIsWhatTheWholeCatalogHolds)
{
    scratch_folder folder;
    const struct {
        const char* vendor;
        const char* version;
        const char* date;
    } cases[] = {
        {"Vortano Demonstration Pumps", "1.0", "2026-12-14"},
        {"", "", ""},
        {"12 Pumps 3", "7 2", "2026 01 02"},
        {"Two\nlines", " spaced ", "x"},
    };
    for (const auto& c : cases) {
        auto catalog = samples::make_demo_catalog(2);
        catalog->catalog_vendor = c.vendor;
        catalog->catalog_version = c.version;
        catalog->catalog_update_date = c.date;
        // The current writer, whose text archive is read from its start, and the oldest one,
        // whose XML archive is read whole.
        for (unsigned char generation : {2, 0}) {
            std::ostringstream bytes;
            file::catalog_file_factory::make(generation)->save(*catalog, bytes);
            folder.write("info.PMP", bytes.str());
            std::string vendor, version, date;
            read_catalog_info(folder.file("info.PMP"), vendor, version, date);
            EXPECT_EQ(vendor + "|" + version + "|" + date, std::string(c.vendor) + "|" + c.version + "|" + c.date)
                << int(generation);

            std::istringstream in(bytes.str());
            const auto header = file::catalog_file_factory::make_current()->read_header(in);
            ASSERT_EQ(static_cast<bool>(header), generation == 2) << c.vendor;
            if (header)
                EXPECT_EQ(header->vendor + "|" + header->version + "|" + header->update_date,
                          std::string(c.vendor) + "|" + c.version + "|" + c.date);
        }
    }
}

// A box that describes many files naming one catalog decodes its payload once: the answer is kept
// while the file's bytes stay as they were, however soon they change.
TEST(CatalogLoading, InfoOfACatalogIsReadOnceWhileItsBytesStay)
{
    scratch_folder folder;
    auto catalog = samples::make_demo_catalog(300);
    catalog->catalog_vendor = "First";
    folder.write("once.PMP", archive_bytes(*catalog));
    const auto vendor = [&] {
        std::string vendor, version, date;
        read_catalog_info(folder.file("once.PMP"), vendor, version, date);
        return vendor;
    };
    using ms = std::chrono::duration<double, std::milli>;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vendor(), "First");
    const double first = ms(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 19; ++i) EXPECT_EQ(vendor(), "First");
    const double again = ms(std::chrono::steady_clock::now() - start).count();
    // Decoded each time, the 19 would take 19 times the first.
    EXPECT_LT(again, 4 * first) << first << " ms the first time, " << again << " ms 19 times more";

    // The same length written at once: read afresh.
    catalog->catalog_vendor = "Other";
    folder.write("once.PMP", archive_bytes(*catalog));
    EXPECT_EQ(vendor(), "Other");
    // A failure is not kept.
    std::string damaged = archive_bytes(*catalog);
    damaged.resize(damaged.size() / 2);
    folder.write("once.PMP", damaged);
    EXPECT_ANY_THROW(vendor());
    folder.write("once.PMP", archive_bytes(*catalog));
    EXPECT_EQ(vendor(), "Other");
}

TEST(CatalogLoading, ArchiveHeaderIsReadOnlyFromACatalogsTextArchive)
{
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"22 serialization::archive 15 0 1 9\n0 8 DEMO.PMP 0 0 3 Ven 10 2026-12-14 3 1.0 0 1", true},
        {"22 serialization::archive 15 0 0 9\n8 DEMO.PMP 0 0 3 Ven 10 2026-12-14 3 1.0", true},
        // A catalog newer than this program, another root class, a cut text, a length no input
        // holds, no archive.
        {"22 serialization::archive 15 0 1 10\n0 8 DEMO.PMP 0 0 3 Ven 10 2026-12-14 3 1.0", false},
        {"22 serialization::archive 15 1 1 9\n0 8 DEMO.PMP 0 0 3 Ven 10 2026-12-14 3 1.0", false},
        {"22 serialization::archive 15 0 1 9\n0 8 DEMO.PMP 0 0 3 Ven 10 2026-12-14 30 1.0", false},
        {"22 serialization::archive 15 0 1 9\n0 8 DEMO.PMP 0 0 3000000000 Ven", false},
        {"<?xml version=\"1.0\"?>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        file::string_payload in(c.text);
        const auto header = file::read_text_archive_header(in);
        EXPECT_EQ(static_cast<bool>(header), c.read) << c.text;
        if (!header) continue;
        EXPECT_EQ(header->vendor, "Ven");
        EXPECT_EQ(header->update_date, "2026-12-14");
        EXPECT_EQ(header->version, "1.0");
    }
}

} // namespace universal_catalog_loader_test
