// The demonstration catalog written in the legacy record format from the same pumps as the
// archive demonstration catalog: both loads must give the same pumps.

#include "../../samples/demo_catalog.h"
#include "legacy_catalog_writer.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/catalog_loader.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_factory.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace legacy_demo_catalog_test {

using namespace tdr::pump_catalog;

namespace {

namespace units = tdr::units;

// Index of a value in a list that grows as values are met.
template <class T>
int index_of(std::vector<T>& list, const T& value)
{
    // Searches from the front, so the first match gives the index. With {3550} in the list, 1750
    // is appended and gives 1, and asking for 1750 again gives 1 without growing the list.
    auto found = std::find(list.begin(), list.end(), value);
    // The iterator is taken anew from insert, because growing a vector may move its elements and
    // leave the old iterator invalid.
    if (found == list.end()) found = list.insert(list.end(), value);
    return int(found - list.begin());
}

// Turns a loaded curve back into legacy units and fields. It serves twice: to write the legacy
// records and, in expect_same_pump, to bring both loaded curves to one form. The basis must be a
// speed or a diameter curve; other kinds are not covered.
legacy_fixture::curve_slot slot_of(const calcs::performance_curve& curve)
{
    legacy_fixture::curve_slot slot;
    const auto basis = curve.get_basis();
    const auto* speed_curve = dynamic_cast<const calcs::SpeedCurveType*>(basis.get());
    const auto* diameter_curve = dynamic_cast<const calcs::DiameterCurveType*>(basis.get());
    const UnitValue<LENGTH> diameter = speed_curve ? speed_curve->curve_diameter() : diameter_curve->curve_diameter();
    slot.type = speed_curve ? 'S' : 'D';
    // Metric diameters are stored negative.
    slot.value = float(diameter.unit() == 3 ? -diameter.value() : diameter.value());
    // The cast to a reference throws std::bad_cast when the basis has no speed. The conversion to
    // int drops any fraction of an rpm.
    slot.speed = int(dynamic_cast<const calcs::speed_basis&>(*basis).rpm());
    // Flow, head, npshr and power go from base units to gpm, ft, ft and horsepower. Efficiency is
    // rounded to whole hundredths, so 72.5 becomes 7250; truncating could lose one when the
    // product lands just below a whole number. A missing value is written as 0.
    for (const auto& p : curve.points())
        slot.points.push_back({float(units::gpm.from_base(p.flow().value())), float(units::ft.from_base(p.head().value())),
                               int(std::lround(p.efficiency().value_or(0.0) * 100.0)),
                               float(p.npshr() ? units::ft.from_base(p.npshr()->value()) : 0.0),
                               float(p.power() ? units::horsepower.from_base(p.power()->value()) : 0.0)});
    return slot;
}

// The pumps in legacy records; speeds and type names collected into the header.
std::vector<legacy_fixture::pump> legacy_pumps(const std::vector<std::shared_ptr<CPump>>& pumps,
                                               legacy_fixture::header& h)
{
    // The header's defaults are dropped first, so the tables hold only values these pumps use and
    // indices start at 0.
    h.speed_table.clear();
    h.type_names.clear();
    std::vector<legacy_fixture::pump> out;
    for (const auto& source : pumps) {
        legacy_fixture::pump p;
        p.data.model = source->props.size;
        p.data.type_index = index_of(h.type_names, source->props.mfg_type);
        p.data.us_cut_increment = 0.125f;
        p.data.metric_cut_increment = 1.0f;
        // Carries the pump's 16 id bytes over, so that expect_same_pump can require equal ids.
        std::copy(source->get_id().begin(), source->get_id().end(), p.data.id);
        for (const auto& curve : source->get_hydraulics().Curves) p.curves.slots.push_back(slot_of(curve));
        // Needs at least one curve, as front() on an empty vector is undefined.
        const int rpm = p.curves.slots.front().speed;
        // The first curve decides for the whole pump. Speed curves use 9999 in place of a table
        // index and a test speed of 0; the limits come from the first and last curves, which
        // relies on the curves being listed from fastest to slowest.
        if (p.curves.slots.front().type == 'S') {
            p.data.speed_index = 9999;
            p.data.test_speed = 0;
            p.data.max_speed = rpm;
            p.data.min_speed = p.curves.slots.back().speed;
        } else {
            // Diameter curves share one speed, which is entered in the header's table once and
            // also serves as the test speed.
            p.data.speed_index = index_of(h.speed_table, rpm);
            p.data.test_speed = rpm;
        }
        out.push_back(p);
    }
    return out;
}

// The tolerance is relative for values above 1 and absolute below: with 1e-6, an archive value of
// 200 allows 0.0002 and one of 0.01 allows 0.000001. Some slack is needed because the legacy
// record keeps 32-bit floats.
void expect_near(double legacy, double archive, double tolerance, const std::string& what)
{
    EXPECT_NEAR(legacy, archive, tolerance * std::max(1.0, std::abs(archive))) << what;
}

// What a legacy catalog carries of a pump, compared with the archive's pump.
void expect_same_pump(const CPump& legacy, const CPump& archive)
{
    const std::string name = archive.props.size;
    EXPECT_EQ(legacy.get_id(), archive.get_id()) << name;
    EXPECT_EQ(legacy.props.size, archive.props.size);
    EXPECT_EQ(legacy.props.mfg_type, archive.props.mfg_type) << name;
    EXPECT_EQ(legacy.props.company, archive.props.company) << name;
    EXPECT_EQ(legacy.props.catalog, archive.props.catalog) << name;
    EXPECT_EQ(legacy.get_pump_flags().convert_power_to_efficiency, archive.get_pump_flags().convert_power_to_efficiency)
        << name;
    const auto legacy_curves = legacy.get_hydraulics().Curves;
    const auto archive_curves = archive.get_hydraulics().Curves;
    // The loop indexes both lists together, so unequal sizes must stop here. ASSERT leaves only
    // this function; the caller goes on with the next pump.
    ASSERT_EQ(legacy_curves.size(), archive_curves.size()) << name;
    for (std::size_t c = 0; c < archive_curves.size(); ++c) {
        const std::string curve = name + " curve " + std::to_string(c);
        // Both sides pass through the same rounding to float and int, which is why type, value and
        // speed can be compared exactly.
        const legacy_fixture::curve_slot a = slot_of(archive_curves[c]);
        const legacy_fixture::curve_slot l = slot_of(legacy_curves[c]);
        EXPECT_EQ(l.type, a.type) << curve;
        EXPECT_EQ(l.value, a.value) << curve;
        EXPECT_EQ(l.speed, a.speed) << curve;
        ASSERT_EQ(legacy_curves[c].size(), archive_curves[c].size()) << curve;
        for (std::size_t k = 0; k < archive_curves[c].size(); ++k) {
            const auto& lp = legacy_curves[c].points()[k];
            const auto& ap = archive_curves[c].points()[k];
            const std::string point = curve + " point " + std::to_string(k);
            expect_near(lp.flow().value(), ap.flow().value(), 1e-6, point + " flow");
            expect_near(lp.head().value(), ap.head().value(), 1e-6, point + " head");
            // Checked before the values are read through the optionals, and it requires npshr at
            // the shut-off point too.
            ASSERT_TRUE(lp.npshr() && ap.npshr()) << point;
            expect_near(lp.npshr()->value(), ap.npshr()->value(), 1e-6, point + " npshr");
            // Efficiency is kept in hundredths of a percent.
            EXPECT_NEAR(lp.efficiency().value_or(0.0), ap.efficiency().value_or(0.0), 0.005 + 1e-9) << point;
            // The legacy shut-off point carries no power.
            if (k > 0) {
                ASSERT_TRUE(lp.power() && ap.power()) << point;
                expect_near(lp.power()->value(), ap.power()->value(), 1e-6, point + " power");
            }
        }
    }
}

} // namespace

// Writes the sample pumps as legacy files, loads them and compares each pump with its twin from
// the archive. Two legacy files are needed, as the disc pump is recognised by a setting for the
// whole catalog.
TEST(DemonstrationCatalog, LegacyAndArchiveFormsGiveTheSamePumps)
{
    const auto built = samples::make_demo_catalog();
    const auto archive = catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    // The legacy files are written from the built catalog but compared with the loaded archive, so
    // the two must be equal before any later difference can be blamed on the legacy road.
    ASSERT_TRUE(*archive == *built);

    // Disc pumps need a catalog of their own, marked by its tool library; regenerative
    // turbines are told by a first NPSH curve, which the demonstration pump does not have.
    std::vector<std::shared_ptr<CPump>> centrifugal, disc;
    for (const auto& p : built->pumps) {
        const std::string kind = pump_type_name(p);
        if (kind == "Disc")
            disc.push_back(p);
        else if (kind != "Regenerative_Turbine")
            centrifugal.push_back(p);
    }
    // Fixed counts keep the loops below from passing on empty or wrongly sorted lists. A pump
    // added to the samples changes them.
    ASSERT_EQ(centrifugal.size(), 10u);
    ASSERT_EQ(disc.size(), 1u);

    tdr::testing::scratch_folder dir;
    // Both catalogs are called DEMO.PMP, so the disc one gets a folder of its own, which must
    // exist before the files are written.
    std::filesystem::create_directories(dir.path() / "disc");
    // Pointers avoid copying the lists; both lists outlive this array.
    const std::pair<std::string, const std::vector<std::shared_ptr<CPump>>*> catalogs[] = {
        {"DEMO.PMP", &centrifugal}, {"disc\\DEMO.PMP", &disc}};
    // The settings file lies beside the disc catalog under the same base name and has to be there
    // before that catalog is loaded. The centrifugal catalog gets none.
    dir.write("disc\\DEMO.ini", "[TOOLDLL]\nPath=C:\\Tools\\" + std::string(catalog::disc_tool_library_name) + "\n");

    std::map<std::string, std::shared_ptr<CPump>> by_size;
    // Relies on sizes being unique in the archive: a second pump of the same size would replace
    // the first.
    for (const auto& p : archive->pumps) by_size[p->props.size] = p;
    for (const auto& c : catalogs) {
        // A new header for each catalog, so that type names and speeds of one do not end up in the
        // other.
        legacy_fixture::header h;
        // Version 101 selects the longest data record, 5152 bytes, and the current curve layout.
        h.version = 101;
        h.vendor = built->catalog_vendor;
        // Must agree with the archive pumps, since expect_same_pump compares this flag.
        h.convert_power_to_efficiency = 1;
        // Has to run before catalog_file, because it also fills the speed and type tables of h
        // that the records index.
        const auto records = legacy_pumps(*c.second, h);
        legacy_fixture::write_file(dir.file(c.first), legacy_fixture::catalog_file(h, records));
        const auto legacy = catalog::load_catalog(dir.file(c.first), true);
        ASSERT_EQ(legacy->pumps.size(), c.second->size()) << c.first;
        // Either road ends with critics: the archive stores its own, the record catalog naming
        // no critics file is served the default 39.
        EXPECT_EQ(legacy->critic_factories.factories.size(), 39u) << c.first;
        EXPECT_EQ(archive->critic_factories.factories.size(), 39u);
        for (const auto& p : legacy->pumps) {
            // Looked up with count first, as operator[] would add a null pointer for an unknown
            // size and the comparison would then dereference it.
            ASSERT_TRUE(by_size.count(p->props.size)) << p->props.size;
            const auto& a = by_size[p->props.size];
            EXPECT_EQ(pump_type_name(p), pump_type_name(a)) << p->props.size;
            expect_same_pump(*p, *a);
        }
    }
}

} // namespace legacy_demo_catalog_test
