/*
 * Covers the magnetic coupling from sizing to its effect on a pump curve. A magnetic_pump looks up
 * the table row for a pump, temperature and power, and the magnetic_coupling built from it holds
 * the chosen magnet and the can loss. That coupling is then compared, cloned and stored, including
 * records of earlier class versions. Its transform factory has to visit options that hold a fluid
 * before it yields a transform, which adds the can loss to the curve's power and works out the
 * efficiency again from the fluid's density.
 */
#include "../archive_helpers.h"
#include "../test_curves.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling_transform.h>

#include <gtest/gtest.h>

namespace magnetic_coupling_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::coupling;
using coupling_ptr = std::shared_ptr<tdr::pump_catalog::coupling::coupling>;

namespace {

// The header is added here, so callers pass only data rows: seven tab-separated cells in this
// order, each row ending in a newline.
std::shared_ptr<CTextTable> table(const std::string& rows)
{
    auto t = std::make_shared<CTextTable>();
    t->LoadText("TYPE\tSPEED\tSIZE\tTEMPERATURE\tPOWER\tMagnet\tLoss\n" + rows, '\t');
    return t;
}

// Pump "MD" of size "1x2", no vendor or impeller id of its own.
struct sizing_case {
    const char* what;
    std::string rows;
    double temperature_f;
    double power_hp;
    // In rpm. When unset, the table's speed column does not restrict the match, which is why a row
    // with speed 9999 can be found.
    boost::optional<double> synch_rpm;
    settings_map settings;
    std::string vendor_id; // the pump's own
    // This and the fields below are the expected results.
    bool error;
    double can_loss;
    std::string out_vendor, out_impeller, out_size;
};

// Temperature is settled before power. At 350 and 7 hp the 5 hp row is too small and C10 is taken.
// At 150 and 6 hp the 150 rating is chosen, its only row stops at 5 hp, and the result is an error
// even though C10 at 350 could carry the load.
const std::string ratings = "MD\t1750\t1x2\t150\t5\tA5\t0.1\n"
                            "MD\t1750\t1x2\t250\t5\tB5\t0.2\n"
                            "MD\t1750\t1x2\t350\t5\tC5\t0.3\n"
                            "MD\t1750\t1x2\t350\t10\tC10\t0.75\n";

// The pump and the coupling get the same table and settings, as they both take part in the lookup.
magnetic_coupling size_for(const sizing_case& c)
{
    auto t = table(c.rows);
    boost::optional<speed_quantity> synch;
    // Converts rpm to revolutions per second. The lookup turns it back and drops the fraction, so
    // 1780.9 matches a table speed of 1780.
    if (c.synch_rpm) synch = speed_quantity::from_value(*c.synch_rpm / 60.0);
    magnetic_pump pump(t, c.temperature_f, "1x2", "MD", c.vendor_id, "IMP", synch, c.settings);
    return magnetic_coupling(pump, c.power_hp, t, c.settings);
}

// Only the density is a parameter, because it is the fluid property the can loss transform is
// given.
std::shared_ptr<CFluid> water(double kg_per_m3)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test water", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.5),
                          0.0);
    return f;
}

} // namespace

TEST(MagneticCoupling, SizingFromTheMagnetTable)
{
    // Keys are setting names and values are table columns. Column names are matched by exact case:
    // "magnet" finds no column, leaving the vendor id empty, but the row is still chosen and its
    // loss of 0.2 read.
    const settings_map loss = {{"AddedHP", "Loss"}, {"VendorID", "Magnet"}};
    // The first row in table order whose temperature rating is at least the fluid's wins: 200
    // takes the 250 row, 350 takes 350, and 351 finds none. Because the order is the table's, 100
    // takes "Hot" at 350 when it is listed ahead of "Cool" at 150. A "*" matches any temperature
    // or size, and an empty power cell sets no limit, so 40 hp passes.
    const sizing_case cases[] = {
        {"temperature between ratings", ratings, 200, 4, 1750.0, loss, "", false, 0.2, "B5", "IMP", "1x2"},
        {"temperature at a rating", ratings, 350, 4, 1750.0, loss, "", false, 0.3, "C5", "IMP", "1x2"},
        {"power picks the row", ratings, 350, 7, 1750.0, loss, "", false, 0.75, "C10", "IMP", "1x2"},
        {"too hot", ratings, 351, 4, 1750.0, loss, "", true, 0.0, "ERROR", "IMP", "1x2"},
        {"too hot, own error text", ratings, 351, 4, 1750.0, {{"Error", "NO MAGNET"}}, "", true, 0.0, "NO MAGNET",
         "IMP", "1x2"},
        // A pump the table lists needs one of its magnets, whatever vendor id it has.
        {"too hot, pump has a vendor id", ratings, 351, 4, 1750.0, loss, "V1", true, 0.0, "V1", "IMP", "1x2"},
        {"too much power", ratings, 150, 6, 1750.0, loss, "", true, 0.0, "ERROR", "IMP", "1x2"},
        {"too much power, pump has a vendor id", ratings, 150, 6, 1750.0, loss, "V1", true, 0.0, "V1", "IMP", "1x2"},
        // One it does not list keeps its own vendor id and needs none.
        {"not listed, pump has a vendor id", "MD\t1750\t2x3\t250\t5\tB5\t0.2\n", 200, 4, 1750.0, loss, "V1", false,
         0.0, "V1", "IMP", "1x2"},
        {"not listed", "MD\t1750\t2x3\t250\t5\tB5\t0.2\n", 200, 4, 1750.0, loss, "", true, 0.0, "ERROR", "IMP",
         "1x2"},
        {"any temperature", "MD\t1750\t1x2\t*\t5\tS\t0.4\n", 900, 4, 1750.0, loss, "", false, 0.4, "S", "IMP", "1x2"},
        {"out of order in row order", "MD\t1750\t1x2\t350\t5\tHot\t1\nMD\t1750\t1x2\t150\t5\tCool\t2\n", 100, 4,
         1750.0, loss, "", false, 1.0, "Hot", "IMP", "1x2"},
        {"every size", "MD\t1750\t*\t200\t5\tAll\t0.5\n", 100, 4, 1750.0,
         {{"AddedHP", "Loss"}, {"Size", "Magnet"}, {"ImpellerID", "Magnet"}}, "", false, 0.5, "", "All", "All"},
        {"no synchronous speed", "MD\t9999\t1x2\t200\t5\tN\t0.5\n", 100, 4, boost::none, loss, "", false, 0.5, "N",
         "IMP", "1x2"},
        {"speed truncated", "MD\t1780\t1x2\t200\t5\tT\t0.5\n", 100, 4, 1780.9, loss, "", false, 0.5, "T", "IMP",
         "1x2"},
        {"setting names the magnet in its own case only", ratings, 200, 4, 1750.0,
         {{"AddedHP", "Loss"}, {"VendorID", "magnet"}}, "", false, 0.2, "", "IMP", "1x2"},
        {"no power ratings", "MD\t1750\t1x2\t200\t\tE\t0.6\n", 100, 40, 1750.0, loss, "", false, 0.6, "E", "IMP",
         "1x2"},
    };
    for (const sizing_case& c : cases) {
        const magnetic_coupling m = size_for(c);
        EXPECT_EQ(m.magnet.is_error, c.error) << c.what;
        EXPECT_DOUBLE_EQ(m.can_loss, c.can_loss) << c.what;
        // On an error a vendor id of the pump's own is kept. Only when it has none does the error
        // text take its place: "ERROR", or the value of the "Error" setting.
        EXPECT_EQ(m.magnet.vendor_id, c.out_vendor) << c.what;
        EXPECT_EQ(m.magnet.impeller_id, c.out_impeller) << c.what;
        EXPECT_EQ(m.magnet.size, c.out_size) << c.what;
    }

    // Without a table the result is an error too, but here the vendor id stays empty instead of
    // receiving the error text.
    magnetic_pump no_table(nullptr, 100, "1x2", "MD", "", "IMP", boost::none, loss);
    const magnetic_coupling none(no_table, 4, nullptr, loss);
    EXPECT_TRUE(none.magnet.is_error);
    EXPECT_EQ(none.magnet.vendor_id, "");
    EXPECT_EQ(none.can_loss, 0.0);
}

TEST(MagneticCoupling, Equality)
{
    const settings_map loss = {{"AddedHP", "Loss"}};
    magnetic_coupling a;
    a.magnet = {"V", "I", "S", false};
    a.can_loss = 0.5;
    a.settings = loss;
    a.hp_table = table(ratings);

    // The error flag is left out of equality. Tests that care about it must check it separately,
    // as the stored-form test does.
    magnetic_coupling error_only = a;
    error_only.magnet.is_error = true;
    EXPECT_TRUE(a.equals(error_only));
    magnetic_coupling other_table = a;
    other_table.hp_table = table(ratings); // another object, equal content
    EXPECT_TRUE(a.equals(other_table));
    EXPECT_TRUE(a.equals(*a.clone()));
    // A clone copies the pointer and not the table, so couplings made from one catalog keep using
    // a single table.
    EXPECT_EQ(std::dynamic_pointer_cast<magnetic_coupling>(a.clone())->hp_table, a.hp_table); // shared

    struct Case {
        const char* what;
        std::function<void(magnetic_coupling&)> change;
    };
    // Each entry changes one member that does count, so a comparison that forgets a member fails
    // under that member's name.
    const Case changes[] = {
        {"vendor", [](magnetic_coupling& c) { c.magnet.vendor_id = "W"; }},
        {"impeller", [](magnetic_coupling& c) { c.magnet.impeller_id = "J"; }},
        {"size", [](magnetic_coupling& c) { c.magnet.size = "T"; }},
        {"can loss", [](magnetic_coupling& c) { c.can_loss = 0.25; }},
        {"settings", [](magnetic_coupling& c) { c.settings.clear(); }},
        {"no table", [](magnetic_coupling& c) { c.hp_table.reset(); }},
        {"other table", [](magnetic_coupling& c) { c.hp_table = table("MD\t1750\t1x2\t150\t5\tA5\t0.1\n"); }},
    };
    for (const Case& k : changes) {
        magnetic_coupling changed = a;
        k.change(changed);
        EXPECT_FALSE(a.equals(changed)) << k.what;
        // The reverse direction matters most for the missing table, where the null pointer is then
        // on the calling side.
        EXPECT_FALSE(changed.equals(a)) << k.what;
    }
}

TEST(MagneticCoupling, StoredFormsOfEveryVersion)
{
    magnetic_coupling a;
    // The error flag is set so that the round trip shows it is stored; false would also be the
    // result of a flag that was never read.
    a.magnet = {"V", "I", "S", true};
    a.can_loss = 0.5;
    a.settings = {{"AddedHP", "Loss"}};
    a.hp_table = table(ratings);
    // Held by a base pointer, since that is how the archive has to recreate the derived type.
    const coupling_ptr p = a.clone();
    for (const auto& loaded : {text_round_trip(p), xml_round_trip(p)}) {
        ASSERT_TRUE(loaded);
        const auto& m = dynamic_cast<const magnetic_coupling&>(*loaded);
        EXPECT_TRUE(m.equals(a));
        EXPECT_TRUE(m.magnet.is_error);
    }

    // Hand-written older records: version 0 has magnet and can loss, version 1 adds the
    // settings; magnet_info version 1 has no error flag.
    auto old = [](int version, const std::string& extra) {
        return xml_archive(
            "<c class_id=\"0\" tracking_level=\"0\" version=\"1\">"
            "<px class_id=\"1\" class_name=\"tdr::pump_catalog::coupling::magnetic_coupling\" tracking_level=\"1\" "
            "version=\"" +
            std::to_string(version) +
            "\" object_id=\"_0\">"
            "<coupling class_id=\"2\" tracking_level=\"0\" version=\"0\"></coupling>"
            "<magnet class_id=\"3\" tracking_level=\"1\" version=\"1\" object_id=\"_1\">"
            "<vendor_id>V</vendor_id><impeller_id>I</impeller_id><size>S</size></magnet>"
            "<can_loss>0.5</can_loss>" +
            extra + "</px></c>");
    };
    // Class ids 4 and 5 continue the numbering 0 to 3 used in the record this is inserted into.
    const std::string settings = "<settings class_id=\"4\" tracking_level=\"0\" version=\"0\"><count>1</count>"
                                 "<item_version>0</item_version><item class_id=\"5\" tracking_level=\"0\" "
                                 "version=\"0\"><first>AddedHP</first><second>Loss</second></item></settings>";
    const auto v0 = from_xml<coupling_ptr>(old(0, ""), "c");
    const auto v1 = from_xml<coupling_ptr>(old(1, settings), "c");
    // This copy still has the error flag set while the loaded couplings do not. Equality ignores
    // the flag, so the comparisons hold and the loop checks it by itself.
    magnetic_coupling expected = a;
    expected.hp_table.reset();
    expected.settings.clear();
    for (const auto& loaded : {v0, v1}) {
        const auto& m = dynamic_cast<const magnetic_coupling&>(*loaded);
        EXPECT_FALSE(m.magnet.is_error);
        EXPECT_FALSE(m.hp_table);
        EXPECT_EQ(m.can_loss, 0.5);
    }
    EXPECT_TRUE(v0->equals(expected));
    expected.settings = a.settings;
    EXPECT_TRUE(v1->equals(expected));

    const std::string text_v0 = "22 serialization::archive 15 0 1 1 46 tdr::pump_catalog::coupling::magnetic_coupling "
                                "1 0\n0 0 0 1 1\n1 1 V 1 I 1 S 5.00000000000000000e-01\n";
    std::istringstream in(text_v0);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    coupling_ptr from_text;
    ar >> from_text;
    // The settings were filled in for the version 1 comparison; a version 0 record has none.
    expected.settings.clear();
    ASSERT_TRUE(from_text);
    EXPECT_TRUE(from_text->equals(expected));
}

TEST(MagneticCouplingTransform, AddsTheCanLossAndRecomputesEfficiency)
{
    // The last point has no power, to show that the transform leaves such a point without one.
    performance_curve curve = curve_of({{0, 25, 0.0, 8000.0}, {0.01, 20, 20.0, 10000.0}, {0.02, 15, 30.0}});
    const performance_curve before = curve;
    // A zero loss has to skip the efficiency as well. Recomputing it at the second point would
    // give 998 * 9.80665 * 0.01 * 20 / 10000, about 19.57 %, in place of the stored 20.
    magnetic_coupling_transform(0.0, UnitValue<DENSITY>(1, 998.0)).apply(curve);
    EXPECT_EQ(curve, before);

    // The loss is in horsepower and the curve in watts: 0.5 * 746 = 373, so 10000 becomes 10373.
    // The hydraulic power of about 1957 W divided by that gives 18.87 %.
    magnetic_coupling_transform(0.5, UnitValue<DENSITY>(1, 998.0)).apply(curve);
    EXPECT_DOUBLE_EQ(curve.points()[1].power()->value(), 10373.0);
    EXPECT_NEAR(*curve.points()[1].efficiency(), 998 * 9.80665 * 0.01 * 20 / 10373.0 * 100, 1e-9);
    EXPECT_NEAR(*curve.points()[1].efficiency(), 18.87, 0.005);
    // At zero flow the loss is still added, 8000 + 373, but no hydraulic power is delivered, so
    // the efficiency is 0.
    EXPECT_DOUBLE_EQ(curve.points()[0].power()->value(), 8373.0);
    EXPECT_EQ(*curve.points()[0].efficiency(), 0.0);
    EXPECT_FALSE(curve.points()[2].power());
}

TEST(MagneticCouplingTransform, FactoryNeedsOptionsWithAFluid)
{
    magnetic_coupling m;
    m.can_loss = 0.75;
    const auto factory = m.make_transform_factory();
    // A factory that has visited no options returns a null transform, so callers have to test the
    // result before applying it.
    EXPECT_FALSE(factory->make_transform());

    tdr::pump_catalog::configuration::options o;
    // The factory is a visitor: the options pass themselves to it through accept, and it takes the
    // fluid from them.
    o.accept(*factory);
    EXPECT_FALSE(factory->make_transform()) << "options without a fluid";

    o.fluid = water(1000.0);
    // Visited again now that the fluid is set; the earlier visit happened without one.
    o.accept(*factory);
    const auto t = factory->make_transform();
    ASSERT_TRUE(t);
    performance_curve curve = curve_of({{0, 25, 0.0, 8000.0}, {0.01, 20, 20.0, 10000.0}});
    pump_hydraulics set;
    // The set holds a copy of the curve, so the set's curves and the separately passed one are two
    // objects that apply has to change in turn.
    set.Curves = {curve};
    set.SelCurve.clear();
    t->apply(set, curve);
    // 0.75 hp is 559.5 W, so both curves must show 10559.5 at this point, with the loss added once
    // to each.
    EXPECT_NEAR(curve.points()[1].power()->value(), 10000.0 + 0.75 * 746, 1e-9);
    EXPECT_NEAR(set.Curves[0].points()[1].power()->value(), 10000.0 + 0.75 * 746, 1e-9);
}

} // namespace magnetic_coupling_test
