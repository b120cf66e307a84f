/*
 * Checks units chosen at run time and the quantities that carry them. A dynamic_unit holds two
 * conversions, to and from the base unit, beside a symbol and a name; a dynamic_quantity holds a
 * number together with such a unit. The number goes through to_base when a base value, or a
 * comparison with a plain number, is asked for, and through from_base when a quantity is built
 * from a base value. The unit tests come first because the quantity tests rest on the same
 * conversions.
 */
#include <tdr/datatables/dynamic_quantity.h>
#include <tdr/datatables/unit_catalogue.h>

#include <gtest/gtest.h>

#include <boost/function.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace dynamic_quantity_test {

using namespace tdr::units;

TEST(DynamicUnit, DefaultConstructedUnitIsAnEmptyPlaceholder) {
    const dynamic_unit<length> a, b;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.symbol(), "");
    EXPECT_EQ(a.name(), "");
    // Caught by hand because the message is compared too; EXPECT_THROW would check the type alone.
    try {
        a.to_base(1.0);
        FAIL() << "an empty conversion must not be called";
    } catch (const boost::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
    EXPECT_THROW(a.from_base(1), boost::bad_function_call);
}

TEST(DynamicUnit, FactorFormConvertsBothWays) {
    EXPECT_EQ(ft.to_base(1.0), 0.3048);
    EXPECT_EQ(ft.from_base(1.0), 3.280839895013123);
    const dynamic_unit<length> unity(1.0, "u", "unity");
    for (double x : {0.0, -2.5, 1e300, 7.125}) {
        EXPECT_EQ(unity.to_base(x), x);
        EXPECT_EQ(unity.from_base(x), x);
    }
    // A factor of 0 is accepted at construction. Converting back divides by it, so 1.0 / 0.0 gives
    // infinity rather than an exception.
    EXPECT_TRUE(std::isinf(dynamic_unit<length>(0.0, "z", "zero").from_base(1.0)));
}

TEST(DynamicUnit, IntegerNumbersTruncateTowardZero) {
    EXPECT_EQ(ft.to_base(10), 3);     // 3.048
    EXPECT_EQ(ft.from_base(-1), -3);  // -3.28...
    EXPECT_EQ(meters.to_base(-7), -7);
}

TEST(DynamicUnit, FunctionFormAndOffsetForm) {
    const dynamic_unit<length> doubled([](double x) { return 2 * x; },
                                       [](double y) { return y / 2; }, "2m", "double metres");
    EXPECT_EQ(doubled.to_base(4.0), 8.0);
    EXPECT_EQ(doubled.from_base(8.0), 4.0);

    double factor = 2.0, offset = 10.0;
    const auto scale = make_offset_unit(factor, offset, "S", "scale");
    factor = 100.0;  // read once, at the call
    offset = 100.0;
    // The offset is added before the factor is applied: (1 + 10) * 2 = 22, where the other order
    // would give 1 * 2 + 10 = 12. The way back is 22 / 2 - 10 = 1.
    EXPECT_EQ(scale.to_base(1.0), 22.0);
    EXPECT_EQ(scale.from_base(22.0), 1.0);
}

TEST(DynamicUnit, IdentityIsSymbolAndNameOrderingIsSymbolOnly) {
    const dynamic_unit<length> a(1.0, "x", "one");
    const dynamic_unit<length> same(2.0, "x", "one");  // conversions play no part
    const dynamic_unit<length> other_name(1.0, "x", "two");
    EXPECT_TRUE(a == same);
    EXPECT_TRUE(a != other_name);
    // Two units that differ in name alone are unequal, yet neither sorts before the other. An
    // ordered container keyed with this < would therefore treat them as one key.
    EXPECT_FALSE(a < other_name);
    EXPECT_FALSE(other_name < a);

    const dynamic_unit<length> copy(a);
    EXPECT_TRUE(copy == a);

    // Unsigned byte order, a prefix first.
    const dynamic_unit<length> ascii(1.0, "z", "z"), high(1.0, "\xB0", "deg"),
        prefix(1.0, "ft", "p"), longer(1.0, "ft2", "l");
    // 0xB0 is 176 as an unsigned byte and sorts after z (122); as a signed char it would be -80
    // and sort before it.
    EXPECT_TRUE(ascii < high);
    EXPECT_TRUE(prefix < longer);
    EXPECT_FALSE(longer < prefix);
}

TEST(DynamicQuantity, KeepsItsNumberAndConvertsToBaseOnDemand) {
    // 0.1 + 0.2 is not exactly 0.3, so the exact comparison below would show a number that had
    // been rounded on its way in.
    const double odd = 0.1 + 0.2;
    const auto q = dynamic_quantity<length>::from_value(odd, ft);
    EXPECT_EQ(q.value(), odd);
    EXPECT_EQ(q.base_value().value(), odd * 0.3048);
    EXPECT_EQ(q.as_base_quantity(), q.base_value());
    EXPECT_EQ(q.unit().name(), "ft");

    const auto base = base_quantity<pressure>::from_value(101325.0);
    const auto in_pa = dynamic_quantity<pressure>::from_base_quantity(base, Pa);
    EXPECT_EQ(in_pa.value(), 101325.0);
    EXPECT_EQ(in_pa.base_value(), base);

    const auto in_kpa = dynamic_quantity<pressure>(base, kPa);
    EXPECT_EQ(in_kpa.value(), 101.325);
}

TEST(DynamicQuantity, RebuildingInAnotherUnitConvertsTheNumber) {
    // 30 turns a second are 30 * 60 = 1800 a minute. The base value is the link between the two
    // units, so neither has to know the other.
    const dynamic_quantity<frequency> speed(30.0, hertz);
    EXPECT_DOUBLE_EQ(dynamic_quantity<frequency>::from_base_quantity(speed.base_value(), rpm).value(), 1800.0);

    const dynamic_quantity<temperature> t(20.0, celsius);
    EXPECT_DOUBLE_EQ(dynamic_quantity<temperature>(t.base_value(), fahrenheit).value(), 68.0);
    EXPECT_DOUBLE_EQ(dynamic_quantity<temperature>(t.base_value(), celsius).value(), 20.0);
}

// The quantity must keep its own unit: the one it was built from is destroyed before use, and
// changing a copy of unit() must not reach back into it. Two hp_elec are still 2 * 746 = 1492.
TEST(DynamicQuantity, OwnsItsUnit) {
    auto unit = std::make_unique<dynamic_unit<power>>(hp_elec);
    const dynamic_quantity<power> q(2.0, *unit);
    unit.reset();
    {
        auto copy = q.unit();
        copy = kw;
    }
    EXPECT_EQ(q.unit().name(), "hp_elec");
    EXPECT_EQ(q.base_value().value(), 1492.0);
}

TEST(DynamicQuantity, IntegerNumbersTruncateTowardZero) {
    const auto base = base_quantity<length, int>::from_value(1);
    EXPECT_EQ((dynamic_quantity<length, int>(base, ft).value()), 3);  // 3.28
    const dynamic_unit<length> tenths(0.1, "dm", "tenths");
    // 29 * 0.1 = 2.9 becomes 2, not the nearest integer 3, and -2.9 becomes -2, not the floor -3.
    // The extra parentheses keep the comma of the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((dynamic_quantity<length, int>(29, tenths).base_value().value()), 2);    // 2.9
    EXPECT_EQ((dynamic_quantity<length, int>(-29, tenths).base_value().value()), -2);  // -2.9
}

TEST(DynamicQuantity, BaseValueThroughAnEmptyUnitRaisesBadCall) {
    const dynamic_quantity<length> q(1.0, dynamic_unit<length>());
    EXPECT_THROW(q.base_value(), boost::bad_function_call);
    EXPECT_EQ(q.value(), 1.0);
    // Building from a base value needs from_base at once, so here the constructor itself throws;
    // building from a number and an empty unit succeeds until a conversion is asked for.
    EXPECT_THROW((dynamic_quantity<length>(base_quantity<length>::from_value(1.0), dynamic_unit<length>())),
                 boost::bad_function_call);
}

TEST(DynamicQuantity, ComparesWithNumbersInBaseUnits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        dynamic_quantity<length> q;
        double number;
        bool equal;
    };
    // Equality is exact, without a tolerance: the double next to 2.5 is already unequal. NaN
    // equals nothing, itself included, while 0.0 and -0.0 are equal.
    const Case cases[] = {
        {{1.0, ft}, 0.3048, true},
        {{1.0, ft}, 1.0, false},
        {{2.5, meters}, 2.5, true},
        {{2.5, meters}, std::nextafter(2.5, 3.0), false},
        {{nan, meters}, nan, false},
        {{nan, meters}, 0.0, false},
        {{0.0, meters}, -0.0, true},
    };
    // Both operand orders and both operators are separate overloads to keep in step; != has to be
    // the exact opposite of ==, for NaN as well.
    for (const auto& c : cases) {
        EXPECT_EQ(c.q == c.number, c.equal) << c.q << " == " << c.number;
        EXPECT_EQ(c.number == c.q, c.equal) << c.number << " == " << c.q;
        EXPECT_EQ(c.q != c.number, !c.equal) << c.q << " != " << c.number;
        EXPECT_EQ(c.number != c.q, !c.equal) << c.number << " != " << c.q;
    }
    EXPECT_TRUE(dynamic_quantity<temperature>(0.0, celsius) == 273.15);

    // An integer quantity compares its truncated base value.
    EXPECT_TRUE((dynamic_quantity<length, int>(1, ft) == 0));
    EXPECT_TRUE((dynamic_quantity<length, int>(1, ft) != 1));
    // -3 ft is -0.9144 m, which truncates to 0.
    EXPECT_TRUE((0 == dynamic_quantity<length, int>(-3, ft)));

    EXPECT_THROW((void)(dynamic_quantity<length>(1.0, dynamic_unit<length>()) == 1.0),
                 boost::bad_function_call);
}

TEST(DynamicQuantity, WritesNumberBlankSymbol) {
    struct Case {
        std::string text, expected;
    };
    std::ostringstream psi_text, iso_text, precise;
    psi_text << dynamic_quantity<pressure>(2.5, psi);
    iso_text << dynamic_quantity<gas_coefficient>(3.0, C_ISO);
    precise.precision(3);
    precise << dynamic_quantity<temperature>(1.0 / 3.0, celsius);
    // An empty symbol still leaves the blank after the number, hence "3 ". The stream's own
    // precision applies to the number. The degree sign and the C are separate literals because
    // \xB0C would be read as one hexadecimal escape.
    const Case cases[] = {
        {psi_text.str(), "2.5 psi"},
        {iso_text.str(), "3 "},
        {precise.str(), "0.333 \xB0" "C"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

} // namespace dynamic_quantity_test
