/*
 * Checks catalog_flags, a map from option names to texts with typed getters and setters on top.
 * Getters interpret the stored text strictly and answer false or 0 for whatever they do not
 * accept, while setters write the exact text that the getters understand. Since the map itself is
 * stored, options unknown to the code pass through loading and saving.
 */
#include "archive_helpers.h"

#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <gtest/gtest.h>

namespace catalog_flags_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::catalog::apply_calc_duty_point_flag;
using tdr::pump_catalog::catalog::catalog_flags;

TEST(CatalogFlags, BooleansAreTrueOnlyForLowerCaseTrue)
{
    catalog_flags f;
    EXPECT_FALSE(f.speed_as_hz());
    EXPECT_FALSE(f.calc_duty_point_at_design_flow());
    EXPECT_FALSE(f.convert_power_to_efficiency());
    EXPECT_FALSE(f.efficiency_show_tenths());
    EXPECT_EQ(f.head_tolerance(), 0u);

    // The match is exact: other capitals, a trailing space or the number 1 all read as false.
    for (const char* value : {"True", "TRUE", "1", "", "yes", "true "}) {
        f.flags["speed_as_hz"] = value;
        EXPECT_FALSE(f.speed_as_hz()) << '"' << value << '"';
    }
    f.flags["speed_as_hz"] = "true";
    EXPECT_TRUE(f.speed_as_hz());
    // The single entry is the one assigned above. The earlier getter calls on absent names must
    // not insert anything, as that would change equality and the stored form.
    EXPECT_EQ(f.flags.size(), 1u) << "getters add no entries";

    f.set_efficiency_show_tenths(true);
    f.set_convert_power_to_efficiency(false);
    EXPECT_TRUE(f.efficiency_show_tenths());
    EXPECT_EQ(f.flags.at("convert_power_to_efficiency"), "false");
}

TEST(CatalogFlags, HeadToleranceIsADecimalNumberOrZero)
{
    struct Case { const char* text; std::uint32_t value; };
    // Plain digits are accepted, leading zeros included; a sign, space or decimal point makes the
    // whole text 0 rather than a partial number. 4294967295 is the largest 32-bit value, and one
    // more gives 0 instead of wrapping round.
    const Case cases[] = {{"12", 12}, {"007", 7}, {"1.5", 0}, {"1 2", 0}, {"+3", 0}, {"-3", 0}, {"", 0},
                          {"4294967295", 4294967295u}, {"4294967296", 0}, {"99999999999999999999999", 0}};
    catalog_flags f;
    for (const auto& c : cases) {
        f.flags["head_tolerance"] = c.text;
        EXPECT_EQ(f.head_tolerance(), c.value) << '"' << c.text << '"';
    }
    f.set_head_tolerance(7);
    EXPECT_EQ(f.flags.at("head_tolerance"), "7");
    EXPECT_EQ(f.head_tolerance(), 7u);
}

TEST(CatalogFlags, DutyPointFlagIsAppliedToACopy)
{
    catalog_flags f;
    f.set_calc_duty_point_at_design_flow(true);
    f.flags["vendor_switch"] = "on";
    // With boost::none the flags come back unchanged. A given value overrides the option in the
    // returned copy only, so the caller's flags remain usable for further pumps.
    EXPECT_EQ(apply_calc_duty_point_flag(f, boost::none), f);
    const catalog_flags off = apply_calc_duty_point_flag(f, false);
    EXPECT_EQ(off.flags.at("calc_duty_point_at_design_flow"), "false");
    EXPECT_TRUE(f.calc_duty_point_at_design_flow());
    EXPECT_EQ(off.flags.at("vendor_switch"), "on");
}

TEST(CatalogFlags, UnknownNamesSurviveLoadAndSave)
{
    const std::string body = "<f class_id=\"0\" tracking_level=\"0\" version=\"0\"><flags><count>2</count>"
                             "<item_version>0</item_version>"
                             "<item class_id=\"1\" tracking_level=\"0\" version=\"0\"><first>future_option</first>"
                             "<second>42</second></item>"
                             "<item><first>speed_as_hz</first><second>true</second></item></flags></f>";
    const auto loaded = from_xml<catalog_flags>(xml_archive(body), "f");
    EXPECT_TRUE(loaded.speed_as_hz());
    // Passing the result of one archive into the other checks both formats with a single
    // comparison at the end.
    const auto again = text_round_trip(xml_round_trip(loaded));
    EXPECT_EQ(again.flags.at("future_option"), "42");
    EXPECT_EQ(again, loaded);
}

} // namespace catalog_flags_test
