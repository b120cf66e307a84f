/*
 * Writes small pump catalogs in the legacy binary layouts, reads them back and compares headers,
 * records, messages and error texts with fixed values. A typical test fills a header and pumps
 * from the fixture, has them serialised into a file in a scratch folder, and runs catalog_loader
 * on it. The loader hands out its records only after read_record_file has run, so the fixture's
 * read() keeps write, read and get_records in that order. The format version decides which fields
 * and layouts exist, so many tests walk a table of versions and print the version with a failure.
 * Date parsing and the catalog list query are called directly, without a loader.
 */
#include "legacy_catalog_writer.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/catalog/catalog_loader.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cmath>

namespace legacy_records_test {

using namespace legacy_fixture;
using namespace tdr::pump_catalog::catalog;
using tdr::testing::log_capture;
using tdr::testing::scratch_folder;

namespace {

// GoogleTest builds a new fixture object for each test, so tests never see each other's folder.
// Within one test, read() overwrites c.pmp and uses a new loader, so successive reads do not mix
// their records.
class LegacyRecords : public ::testing::Test {
protected:
    // Writes the catalog and reads its records.
    std::vector<legacy_pump_record> read(const header& h, const std::vector<pump>& pumps,
                                         legacy_catalog_header* read_header = nullptr)
    {
        dir.write("c.pmp", as_text(catalog_file(h, pumps)));
        catalog_loader loader;
        const legacy_catalog_header got = loader.read_record_file(dir.file("c.pmp"), counting_ids());
        if (read_header) *read_header = got;
        return loader.get_records();
    }
    // Shortcut for tests that vary only the format version and one pump; the rest of the header
    // keeps the fixture's defaults.
    legacy_pump_record read_one(int version, const pump& p)
    {
        header h;
        h.version = version;
        const auto records = read(h, {p});
        // EXPECT_EQ notes a failure and carries on, so the return line still has to cope with an
        // empty vector, on which front() would be undefined.
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? legacy_pump_record{} : records.front();
    }
    // The iterator pair keeps zero bytes inside the content; building the string from a char
    // pointer would stop at the first zero of a binary record.
    static std::string as_text(const bytes& b) { return std::string(b.begin(), b.end()); }

    // The valid starting point of most tests: fixture defaults plus a single curve of diameter 8.
    // Tests change just the fields they are about, so a difference in the result comes from that
    // change.
    static pump one_curve_pump()
    {
        pump p;
        p.curves.slots = {diameter_curve(8.0f)};
        return p;
    }

    scratch_folder dir;
};

// Expected flows and heads are written in gpm and feet, while the records hold base units; these
// two helpers convert the expectation.
double gpm(double v) { return tdr::units::gpm.to_base(v); }
double ft(double v) { return tdr::units::ft.to_base(v); }

} // namespace

// The two header lists treat gaps differently. A zero speed is skipped, so {3600, 0, 1800} gives
// {3600, 1800}, but an empty type name ends its list, so "SPLIT" after the gap is lost.
TEST_F(LegacyRecords, HeaderGivesSpeedsTypesTextsAndSwitches)
{
    header h;
    h.version = 101;
    h.program_version = 1100;
    h.speed_table = {3600, 0, 1800};
    h.type_names = {"ANSI", "", "SPLIT"};
    h.vendor = "Kestrel Pumps";
    h.kind = 'a';
    h.update_date = "20260301";
    h.catalog_version = "4.2";
    h.npsh_affinity_exponent = 1.25f;
    h.efficiency_precision = -1;
    h.convert_power_to_efficiency = 2;
    h.hertz_switch = 1;
    h.head_tolerance = 7;
    h.design_flow_switch = 3;
    pump p = one_curve_pump();
    // The index counts in the list with zeros removed: 1 selects 1800, not the 0 stored at
    // position 1 of the written table.
    p.data.speed_index = 1;
    legacy_catalog_header got;
    const auto records = read(h, {p}, &got);

    EXPECT_EQ(got.version, 101);
    EXPECT_EQ(got.program_version, 1100);
    EXPECT_EQ(got.pump_count, 1);
    EXPECT_EQ(got.sync_speeds, (std::vector<std::uint16_t>{3600, 1800}));
    EXPECT_EQ(got.type_names, std::vector<std::string>{"ANSI"});
    EXPECT_EQ(got.vendor, "Kestrel Pumps");
    EXPECT_FALSE(got.aodd_catalog()) << "only a capital A marks air-operated pumps";
    EXPECT_EQ(got.update_date, "20260301");
    EXPECT_EQ(got.catalog_version, "4.2");
    EXPECT_DOUBLE_EQ(got.npsh_affinity_exponent, 1.25);
    EXPECT_EQ(got.efficiency_precision, -1);
    EXPECT_EQ(got.convert_power_to_efficiency, 2);
    EXPECT_TRUE(got.speed_as_hz());
    EXPECT_EQ(got.head_tolerance, 7);
    EXPECT_EQ(got.design_flow_switch, 3);
    EXPECT_EQ(records.at(0).synch_speed, 1800);

    // A header written before the three newest fields ends at 1750: they read as 0.
    h.length = 1750;
    read(h, {p}, &got);
    // h still holds 1, 7 and 3 for these fields, so the zeros below can only come from the
    // shortened record.
    EXPECT_FALSE(got.speed_as_hz());
    EXPECT_EQ(got.head_tolerance, 0);
    EXPECT_EQ(got.design_flow_switch, 0);
    EXPECT_EQ(got.vendor, "Kestrel Pumps");

    // Texts that fill their fields are cut at the field's end, not read into the next one.
    h.vendor = std::string(40, 'V');
    h.catalog_version = std::string(20, '9');
    // Undoes the cut to 1750. Of the 40 and 20 characters written, 31 and 13 come back.
    h.length = 1760;
    read(h, {p}, &got);
    EXPECT_EQ(got.vendor, std::string(31, 'V'));
    EXPECT_EQ(got.catalog_version, std::string(13, '9'));
}

// Some out-of-range values are corrected on reading and others pass through unchanged; the
// expectations below fix which is which.
TEST_F(LegacyRecords, DataRecordFieldsAndTheirCorrections)
{
    pump p = one_curve_pump();
    data_record& d = p.data;
    d.model = std::string(60, 'M'); // fills its 40 bytes without an ending zero
    d.test_speed = 1750;
    // Zero limits fall back to the test speed, so both speeds read as 1750.
    d.max_speed = 0;
    d.min_speed = 0;
    // A range of 3 to 0 stages is not kept: both ends read as 1.
    d.min_stages = 3;
    d.max_stages = 0;
    // Only the negative lower end is raised to 0. The upper end of the next window stays at -5,
    // even though it lies below its start of 20.
    d.window[0] = {-20, 150};
    d.window[1] = {20, -5};
    d.us_cut_increment = 0.125f;
    d.min_flow = -50;
    d.thrust_factor = -12;
    d.max_temperature = -80;
    // A factor of 0 does not end the list, as the first entry shows; the all-zero third entry
    // does, so {5, 6, 0.9} is never reached.
    d.stages = {{1, 1, 0.0f}, {2, 4, 0.97f}, {0, 0, 0.0f}, {5, 6, 0.9f}};

    const legacy_pump_record r = read_one(100, p);
    EXPECT_EQ(r.model, std::string(40, 'M'));
    EXPECT_EQ(r.type_name, "ANSI");
    EXPECT_EQ(r.max_speed, 1750);
    EXPECT_EQ(r.min_speed, 1750);
    EXPECT_EQ(r.min_stages, 1);
    EXPECT_EQ(r.max_stages, 1);
    EXPECT_EQ(r.selection_window[0], std::make_pair(0.0, 150.0));
    EXPECT_EQ(r.selection_window[1], std::make_pair(20.0, -5.0));
    EXPECT_EQ(r.us_cut_increment, 0.125);
    EXPECT_EQ(r.min_flow, -50.0);
    EXPECT_EQ(r.thrust_factor, -12.0);
    EXPECT_EQ(r.max_temperature, -80);
    ASSERT_EQ(r.stage_ranges.size(), 2u) << "the third entry ends the list";
    // The file stores a float. Widening 0.97f gives a double slightly different from 0.97, so the
    // expectation has to take the same path for an exact comparison.
    EXPECT_EQ(r.stage_ranges[1], (legacy_stage_range{2, 4, double(0.97f)}));
}

// Three version limits are covered: stage ranges appear at 71, full flag bits at 80, and stored
// ids and dates at 87.
TEST_F(LegacyRecords, FormatVersionDecidesFlagsStagesAndIds)
{
    struct Case {
        int version;
        std::int64_t flags;
        std::uint32_t expected_flags;
        std::size_t stage_ranges;
    };
    // Below version 80 a nonzero flag field reads as plain 1, whether it holds 5 or 0x100000. From
    // 80 on the bits survive except 0x100000, so 0x100005 gives 5 and 0x500000 gives 0x400000.
    const Case cases[] = {
        {70, 5, 1, 0},          {71, 5, 1, 1},
        {79, 0x100000, 1, 1},   {80, 5, 5, 1},
        {80, 0x100005, 5, 1},   {101, 0x500000, 0x400000, 1},
    };
    for (const Case& c : cases) {
        pump p = one_curve_pump();
        p.data.flags = c.flags;
        p.data.stages = {{1, 3, 0.95f}};
        const legacy_pump_record r = read_one(c.version, p);
        EXPECT_EQ(r.flag_bits, c.expected_flags) << c.version;
        EXPECT_EQ(r.stage_ranges.size(), c.stage_ranges) << c.version;
    }

    // Before version 87 ids come from the generator, one per pump.
    header h;
    h.version = 86;
    auto records = read(h, {one_curve_pump(), one_curve_pump()});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].id, records[1].id);
    EXPECT_EQ(records[0].date_modified, 0);

    pump p = one_curve_pump();
    // Sixteen different bytes, 0xA0 to 0xAF, so that a swapped or shifted byte order would show at
    // the first or last position.
    for (int k = 0; k < 16; ++k) p.data.id[k] = std::uint8_t(0xA0 + k);
    // One day after the epoch, hence 86400 seconds below. In version 86 the date reads as 0.
    p.data.date = "1970-01-02 00:00:00";
    const legacy_pump_record r = read_one(87, p);
    EXPECT_EQ(r.id.data[0], 0xA0);
    EXPECT_EQ(r.id.data[15], 0xAF);
    EXPECT_EQ(r.date_modified, 86400);
}

// The same pump, with every tested field filled, is written in one version after another. A field
// that the version lacks must come back as its default, not as bytes of a neighbouring field.
TEST_F(LegacyRecords, FieldsExistFromTheirVersionOn)
{
    pump p = one_curve_pump();
    p.full_length = true;
    data_record& d = p.data;
    d.aodd_options = 0x21;
    d.motor_standard = "NEMA";
    d.motor_enclosure = "TEFC";
    d.bowl_height = 0.5;
    d.mass = 120;
    d.column_sizes[0] = "8";
    d.has_lineshaft_min = true;
    d.lineshaft_min = 0.0; // present even when 0
    d.motor_key = "K1";
    d.circulator_mode = 3;
    d.motor_power[1] = 25;
    d.relationship_key = "REL";
    d.min_speed_eff_derate = 0.9;
    d.iso_power_display[3] = 30;
    d.rated_flow = 450;
    d.lower_buffer_percentage = 12.5f;

    struct Case {
        int version;
        std::uint32_t options;
        const char* standard;
        double bowl_height;
        const char* column;
        bool lineshaft;
        const char* motor_key;
        int mode;
        double max_hp;
        const char* key;
        double derate;
        double max_iso_kw;
        double rated;
        double buffer;
    };
    // Read downwards, each row shows what its version adds to the row above. Absent numbers read
    // as 0 and absent texts as empty, but the buffer percentage reads as -1, so a stored 0 stays
    // distinct from a missing value. Version 100 adds none of these fields.
    const Case cases[] = {
        {81, 0, "", 0, "", false, "", 0, 0, "", 0, 0, 0, -1},
        {82, 0x21, "", 0, "", false, "", 0, 0, "", 0, 0, 0, -1},
        {86, 0x21, "NEMA", 0, "", false, "", 0, 0, "", 0, 0, 0, -1},
        {90, 0x21, "NEMA", 0.5, "", false, "", 0, 0, "", 0, 0, 0, -1},
        {91, 0x21, "NEMA", 0.5, "8", true, "", 0, 0, "", 0, 0, 0, -1},
        {92, 0x21, "NEMA", 0.5, "8", true, "K1", 0, 0, "", 0, 0, 0, -1},
        {93, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 0, "", 0, 0, 0, -1},
        {95, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "", 0, 0, 0, -1},
        {96, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "REL", 0, 0, 0, -1},
        {97, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "REL", 0.9, 0, 0, -1},
        {98, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "REL", 0.9, 30, 0, -1},
        {99, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "REL", 0.9, 30, 450, -1},
        {100, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "REL", 0.9, 30, 450, -1},
        {101, 0x21, "NEMA", 0.5, "8", true, "K1", 3, 25, "REL", 0.9, 30, 450, 12.5},
    };
    for (const Case& c : cases) {
        const legacy_pump_record r = read_one(c.version, p);
        EXPECT_EQ(r.aodd_option_bits, c.options) << c.version;
        EXPECT_EQ(r.motor_standard, c.standard) << c.version;
        // The enclosure has no column of its own because it arrives together with the motor
        // standard; in the same way the mass below follows the bowl height.
        EXPECT_EQ(r.motor_enclosure, *c.standard ? "TEFC" : "") << c.version;
        EXPECT_EQ(r.bowl_height.value(), c.bowl_height) << c.version;
        EXPECT_EQ(r.mass.value(), c.bowl_height ? 120.0 : 0.0) << c.version;
        EXPECT_EQ(r.column_max_nominal_size_inches, c.column) << c.version;
        // Tests presence, not value: the stored minimum is 0.0, which must still differ from a
        // field that does not exist. The maximum was never set, so it stays absent in every
        // version.
        EXPECT_EQ(bool(r.lineshaft_min_diameter), c.lineshaft) << c.version;
        if (r.lineshaft_min_diameter) {
            EXPECT_EQ(r.lineshaft_min_diameter->value(), 0.0);
        }
        EXPECT_FALSE(r.lineshaft_max_diameter) << c.version;
        EXPECT_EQ(r.motor_key, c.motor_key) << c.version;
        EXPECT_EQ(r.circulator_mode, c.mode) << c.version;
        // The power was stored at index 1 and the ISO display power at index 3, so a reader that
        // looked only at the first element would miss both.
        EXPECT_EQ(r.max_motor_power_hp, c.max_hp) << c.version;
        EXPECT_EQ(r.pump_relationship_key, c.key) << c.version;
        EXPECT_EQ(r.min_speed_eff_derate, c.derate) << c.version;
        EXPECT_EQ(r.max_iso_power_display_kw, c.max_iso_kw) << c.version;
        EXPECT_EQ(r.rated_flow, c.rated) << c.version;
        EXPECT_EQ(r.selectable_area_lower_buffer_percentage, c.buffer) << c.version;
    }
}

// Up to version 82 the point type is packed into the efficiency number; from 83 it has its own
// field and the number is only divided by 100.
TEST_F(LegacyRecords, IsoTableAndItsPointTypes)
{
    struct Case {
        int version;
        iso_entry entry;
        int type;
        double efficiency;
    };
    // In version 82, 10450 means type 1 and (10450 - 10000) / 100 = 4.5, and -7000 means type 2
    // and 70. In version 83 the same 10450 is simply 104.5, with the type taken from the second
    // member.
    const Case cases[] = {
        {82, {10450, 0, 100, 200}, 1, 4.5},  {82, {-7000, 0, 100, 200}, 2, 70.0},
        {82, {8150, 0, 100, 200}, 0, 81.5},  {83, {8150, 1, 100, 200}, 1, 81.5},
        {83, {10450, 0, 100, 200}, 0, 104.5},
    };
    for (const Case& c : cases) {
        pump p = one_curve_pump();
        p.curves.iso = {c.entry};
        const legacy_pump_record r = read_one(c.version, p);
        ASSERT_EQ(r.iso_points.size(), 1u);
        EXPECT_EQ(r.iso_points[0].Type, c.type) << c.version << " " << c.entry.efficiency;
        EXPECT_NEAR(r.iso_points[0].Eff, c.efficiency, 1e-12) << c.version << " " << c.entry.efficiency;
        EXPECT_DOUBLE_EQ(r.iso_points[0].Flo.value(), gpm(200));
        EXPECT_DOUBLE_EQ(r.iso_points[0].Head.value(), ft(100));
    }

    pump p = one_curve_pump();
    // Two entries precede the one with zero flow. The valid fourth entry is not read, since the
    // table is ended and not filtered.
    p.curves.iso = {{7000, 0, 90, 100}, {7500, 0, 80, 150}, {0, 0, 70, 0}, {8000, 0, 60, 250}};
    EXPECT_EQ(read_one(100, p).iso_points.size(), 2u) << "a zero flow ends the table";
}

TEST_F(LegacyRecords, CurveSlotsBecomeCurveRecords)
{
    // Must exist before the read, because the message about the empty slot is logged while the
    // records are being built.
    log_capture log;
    pump p = one_curve_pump();
    // The sign carries the unit system: a negative diameter is metric and reads as 250 without US
    // units, a positive one is in US units.
    curve_slot metric = diameter_curve(-250.0f);
    curve_slot us = diameter_curve(10.5f);
    curve_slot label;
    label.type = 'L';
    label.label = std::string(40, 'x');
    label.points = diameter_curve(1).points;
    curve_slot gap = diameter_curve(9.0f);
    // The third point has flow 20 but head 0. It ends the list, so the complete point at flow 30
    // is dropped too.
    gap.points = {{0, 120, 0, 0, 0}, {10, 118, 5000, 1, 2}, {20, 0, 6000, 1, 3}, {30, 100, 7000, 1, 4}};
    curve_slot priced = diameter_curve(9.0f);
    // Efficiencies are stored in hundredths and the sign is discarded, so -7550 reads as 75.5. The
    // values put on point 0 are there to be ignored.
    priced.points[3].efficiency = -7550;
    priced.points[3].power = 12.5f;
    priced.points[0].efficiency = 3000;
    priced.points[0].power = 4.0f;
    curve_slot overall = priced;
    // Same numbers as the slot before; only the switch differs. It sends them to
    // overall_efficiency and input_power and leaves efficiency and power at 0.
    overall.overall = true;
    // A slot without points still yields a record with its speed, so later slots keep their
    // positions; the missing points only cause a log message.
    curve_slot empty;
    empty.type = 'N';
    empty.value = 6.0f;
    empty.speed = 1780;
    p.curves.slots = {metric, us, label, gap, priced, overall, empty};

    const legacy_pump_record r = read_one(100, p);
    ASSERT_EQ(r.curves.size(), 7u);
    EXPECT_FALSE(r.curves[0].us_units);
    EXPECT_EQ(r.curves[0].value, 250.0);
    EXPECT_TRUE(r.curves[1].us_units);
    EXPECT_EQ(r.curves[1].value, 10.5);
    EXPECT_EQ(r.curves[2].curve_type, 'L');
    EXPECT_EQ(r.curves[2].label, std::string(28, 'x'));
    EXPECT_EQ(r.curves[3].points.size(), 2u) << "the first zero head ends the points";

    const legacy_curve_point& p3 = r.curves[4].points.at(3);
    EXPECT_DOUBLE_EQ(p3.efficiency, 75.5);
    EXPECT_EQ(p3.power, 12.5);
    EXPECT_EQ(p3.overall_efficiency, 0.0);
    EXPECT_EQ(r.curves[4].points[0].efficiency, 0.0) << "the shut-off point has no efficiency";
    EXPECT_EQ(r.curves[4].points[0].power, 0.0);
    EXPECT_EQ(r.curves[4].points[2].npshr, 4.0);

    const legacy_curve_point& o3 = r.curves[5].points.at(3);
    EXPECT_DOUBLE_EQ(o3.overall_efficiency, 75.5);
    EXPECT_EQ(o3.input_power, 12.5);
    EXPECT_EQ(o3.efficiency, 0.0);
    EXPECT_EQ(o3.power, 0.0);

    EXPECT_TRUE(r.curves[6].points.empty());
    EXPECT_EQ(r.curves[6].speed, 1780);
    EXPECT_TRUE(log.contains("Expected at least one point on the curve."));

    // The old layout has no overall-values switch: the same slot reads as plain values.
    const legacy_pump_record old = read_one(99, p);
    ASSERT_EQ(old.curves.size(), 7u);
    EXPECT_DOUBLE_EQ(old.curves[5].points.at(3).efficiency, 75.5);
    EXPECT_EQ(old.curves[5].points.at(3).input_power, 0.0);
    EXPECT_EQ(old.curves[2].label, std::string(28, 'x'));
    // Slot 5 is left out because its switch exists only in the new layout; the other six must be
    // equal field for field.
    for (std::size_t k = 0; k < 7; ++k)
        if (k != 5) {
            EXPECT_EQ(old.curves[k], r.curves[k]) << "slot " << k << " reads alike in both layouts";
        }
}

// A speed curve with diameter 0 takes the last nonzero diameter before it. The leading one has
// nothing to inherit and stays 0.
TEST_F(LegacyRecords, SpeedCurvesInheritTheLastDiameterAndCountsDependOnVersion)
{
    pump p;
    for (float v : {0.0f, 9.5f, 0.0f, 8.75f, 0.0f}) {
        curve_slot s = diameter_curve(v);
        s.type = 'S';
        s.speed = 1750;
        p.curves.slots.push_back(s);
    }
    const legacy_pump_record r = read_one(100, p);
    std::vector<double> values;
    for (const auto& c : r.curves) values.push_back(c.value);
    EXPECT_EQ(values, (std::vector<double>{0.0, 9.5, 9.5, 8.75, 8.75}));
    EXPECT_EQ(r.curves[2].speed, 1750);

    pump many;
    // Twelve slots exceed the older limit: version 87 yields the first count checked below, 10,
    // and version 88 yields the full 12.
    many.curves.slots.assign(12, diameter_curve(8.0f));
    EXPECT_EQ(read_one(87, many).curves.size(), 10u);
    EXPECT_EQ(read_one(88, many).curves.size(), 12u);
}

// Bit 0x400000 is derived from the second point of the first slot: it is set when that point has
// an efficiency but a power of exactly 0. A power of 0.01 is enough to clear it.
TEST_F(LegacyRecords, IsoEfficiencyBitFromTheFirstSlot)
{
    struct Case {
        int efficiency;
        float power;
        bool allowed;
    };
    const Case cases[] = {{6000, 0.0f, true}, {6000, 0.01f, false}, {0, 0.0f, false}};
    for (const Case& c : cases) {
        pump p = one_curve_pump();
        p.curves.slots[0].points[1].efficiency = c.efficiency;
        p.curves.slots[0].points[1].power = c.power;
        EXPECT_EQ((read_one(100, p).flag_bits & 0x400000) != 0, c.allowed) << c.efficiency << " " << c.power;
    }
}

// Each case breaks a good file at one place and expects the complete text, path included. All
// cases are therefore written to the same path from which the messages were built.
TEST_F(LegacyRecords, MalformedFilesFailWithTheirTexts)
{
    const std::string path = dir.file("c.pmp");
    header h;
    h.version = 100;
    h.pump_count = 2; // the count changes the header's stored length
    const bytes good = catalog_file(h, {one_curve_pump(), one_curve_pump()});
    // The cut positions are summed from the framed sizes of the same records, so they fall exactly
    // on record boundaries and follow any change of layout.
    const std::size_t header_end = framed(header_bytes(h)).size();
    const std::size_t first_data_end = header_end + framed(data_bytes(one_curve_pump().data, 100)).size();
    const std::size_t first_pump_end = first_data_end + framed(curve_bytes(one_curve_pump().curves, false)).size();

    header old = h;
    // Version 99 still uses the old curve layout, whose failure has a text of its own.
    old.version = 99;
    old.pump_count = 1;
    const bytes old_file = catalog_file(old, {one_curve_pump()});
    const std::size_t old_data_end =
        framed(header_bytes(old)).size() + framed(data_bytes(one_curve_pump().data, 99)).size();

    header early = h;
    // Version 86 stores no ids, so reading it without a generator has to fail.
    early.version = 86;

    pump bad_date = one_curve_pump();
    bad_date.data.date = "2026-02-30 10:00:00";
    pump bad_type = one_curve_pump();
    bad_type.data.type_index = 1;
    pump bad_speed = one_curve_pump();
    bad_speed.data.speed_index = -3;

    struct Case {
        const char* what;
        bytes content;
        bool with_generator;
        std::string message;
    };
    // A curve record cut 3 bytes short gives the same text as one that is absent. Pump numbers in
    // the messages count from 0, so a missing second pump is reported as pump 1.
    const Case cases[] = {
        {"empty file", {}, true, "Could not process header record (" + path + ")"},
        {"data record missing", bytes(good.begin(), good.begin() + long(header_end)), true,
         "Could not process data record for pump 0 (" + path + ")"},
        {"second data record missing", bytes(good.begin(), good.begin() + long(first_pump_end)), true,
         "Could not process data record for pump 1 (" + path + ")"},
        {"curve record missing", bytes(good.begin(), good.begin() + long(first_data_end)), true,
         "Could not process curve record for pump 0 (" + path + ")"},
        {"curve record cut short", bytes(good.begin(), good.begin() + long(first_pump_end) - 3), true,
         "Could not process curve record for pump 0 (" + path + ")"},
        {"old curve record missing", bytes(old_file.begin(), old_file.begin() + long(old_data_end)), true,
         "Could not process old curve record for pump 0 (" + path + ")"},
        {"no ids and no generator", catalog_file(early, {one_curve_pump()}), false,
         "Catalog does not contain pump ID's & no id generator supplied."},
        {"impossible date", catalog_file(h, {bad_date}), true, "Invalid date of last change: \"2026-02-30 10:00:00\""},
        {"type index", catalog_file(h, {bad_type}), true, "Type index 1 names no type of the catalog for pump 2x3-8"},
        {"speed index", catalog_file(h, {bad_speed}), true,
         "Synchronous speed index -3 names no speed of the catalog for pump 2x3-8"},
    };
    for (const Case& c : cases) {
        dir.write("c.pmp", as_text(c.content));
        catalog_loader loader;
        try {
            // If nothing is thrown, the next line reports the case and the loop goes on, so one
            // wrongly accepted file does not hide the results of the others.
            loader.read_record_file(path, c.with_generator ? counting_ids() : pump_id_generator());
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

TEST(LegacyDates, AcceptsOnlyDatesAndTimesOfTheDocumentedForm)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int64_t seconds;
    };
    // Months, days and hours may have one digit, and times before 1970 are negative, so -1 is a
    // valid result and not an error mark. Failures throw instead. 2000 is a leap year and 2001 is
    // not; hour 24, a missing time and trailing text are refused.
    const Case cases[] = {
        {"1970-01-02 00:00:00", true, 86400},     {"2000-02-29 12:30:15", true, 951827415},
        {"1969-12-31 23:59:59", true, -1},        {"2026-1-2 3:04:05", true, 1767323045},
        {"2001-02-29 00:00:00", false, 0},        {"2026-13-01 00:00:00", false, 0},
        {"2026-01-01 24:00:00", false, 0},        {"2026-01-01", false, 0},
        {"", false, 0},                           {"2026-01-01 00:00:00 extra", false, 0},
    };
    for (const Case& c : cases) {
        if (c.accepted)
            EXPECT_EQ(legacy_date_to_seconds(c.text), c.seconds) << c.text;
        else
            EXPECT_THROW(legacy_date_to_seconds(c.text), std::exception) << c.text;
    }
}

// check() returns its findings instead of throwing. A missing id does not stop it: completed stays
// true while all_ids_present turns false.
TEST_F(LegacyRecords, CheckReportsPumpsWithoutIds)
{
    header h;
    h.version = 90;
    h.speed_table = {3550, 1750};
    h.type_names = {"ANSI", "SPLIT"};
    pump first = one_curve_pump();
    // One nonzero byte makes the id count as present. The second pump keeps the fixture's id and
    // is the one reported, with its type and speed looked up through index 1.
    first.data.id[0] = 1;
    pump second = one_curve_pump();
    second.data.model = "4x6-10";
    second.data.type_index = 1;
    second.data.speed_index = 1;
    dir.write("c.pmp", as_text(catalog_file(h, {first, second})));

    catalog_loader loader;
    std::vector<std::string> messages;
    const auto result = loader.check(dir.file("c.pmp"), messages);
    EXPECT_FALSE(result.ids_from_generator);
    EXPECT_FALSE(result.all_ids_present);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(messages, std::vector<std::string>{"Pump has a null id: Model: 4x6-10  Type: SPLIT  Synch Speed: 1750"});

    messages.clear();
    // Version 86 holds no ids, so check() reports them as generated.
    h.version = 86;
    dir.write("d.pmp", as_text(catalog_file(h, {first})));
    const auto old = loader.check(dir.file("d.pmp"), messages);
    EXPECT_TRUE(old.ids_from_generator);
    EXPECT_TRUE(old.completed);

    messages.clear();
    // A file that does not exist ends in the same header message that an empty file gives when
    // loaded, but here it arrives in the list with completed false.
    const auto missing = loader.check(dir.file("none.pmp"), messages);
    EXPECT_FALSE(missing.completed);
    EXPECT_EQ(messages, std::vector<std::string>{"Could not process header record (" + dir.file("none.pmp") + ")"});
}

// Queries the header alone: the catalog is written without pumps, and the answer is a code, with 0
// for success.
TEST_F(LegacyRecords, CatalogInfoForCatalogLists)
{
    header h;
    h.program_version = 1100;
    h.kind = 'B';
    h.vendor = "Kestrel Pumps";
    h.update_date = "20260301";
    h.catalog_version = "4.2";
    dir.write("c.pmp", as_text(catalog_file(h, {})));
    const std::string path = dir.file("c.pmp");

    struct Case {
        int program;
        const char* kinds;
        int code;
    };
    // The catalog needs program 1100 and has kind B. Program 1050 gives 6, an equal version
    // passes, and 0 skips the comparison. With 1050 and kinds "AC" both conditions fail and the
    // result is 7, so the kind takes precedence. An empty kind list permits B.
    const Case cases[] = {{0, "", 0}, {1050, "", 6}, {1100, "", 0}, {1050, "AC", 7}, {0, "AB", 0}};
    for (const Case& c : cases) {
        // Marker texts show that a refused catalog leaves the outputs untouched.
        std::string version = "unchanged", vendor = "unchanged", date = "unchanged";
        EXPECT_EQ(read_legacy_catalog_info(path, c.program, c.kinds, &version, &vendor, &date), c.code)
            << c.program << " " << c.kinds;
        EXPECT_EQ(vendor, c.code == 0 ? "Kestrel Pumps" : "unchanged");
        EXPECT_EQ(version, c.code == 0 ? "4.2" : "unchanged");
        EXPECT_EQ(date, c.code == 0 ? "20260301" : "unchanged");
    }
    // Code 1 stands for a file that cannot be read. The successful call further down also passes
    // null outputs, so a caller may ask for the code alone.
    EXPECT_EQ(read_legacy_catalog_info(dir.file("none.pmp"), 0, "", nullptr, nullptr, nullptr), 1);
    h.kind = 0;
    dir.write("k.pmp", as_text(catalog_file(h, {})));
    EXPECT_EQ(read_legacy_catalog_info(dir.file("k.pmp"), 0, "AC", nullptr, nullptr, nullptr), 0)
        << "a kind byte of 0 is always permitted";
}

} // namespace legacy_records_test
