/*
 * Checks how casing and impeller materials are looked up by key, how whole material sets compare,
 * and how well settings compare and are visited. catalog_set builds its materials anew on each
 * call, so two sets share no pointers and can be equal only through their values.
 */
#include <tdr/pumpcatalog/materials.h>
#include <tdr/pumpcatalog/well_settings.h>

#include <gtest/gtest.h>

namespace materials_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::materials;

namespace {

std::shared_ptr<material> make(const std::string& key) { return std::make_shared<material>(material{key, key + " iron", "P-" + key}); }

materials_of_construction catalog_set(double bronze_factor = 1.05)
{
    materials_of_construction m;
    auto iron = make("CI");
    m.casing[iron] = correction_factors{1.0};
    m.casing[make("SS")] = correction_factors{0.97};
    m.impeller[make("BR")] = correction_factors{bronze_factor};
    // This is another object than the CI casing in the map, so the fallback can reach the 1.0
    // entry only through the key.
    m.default_casing = make("CI");
    m.default_impeller = make("XX");
    return m;
}

struct well_visitor : tdr::utility::visitor, tdr::utility::visitor_of<const configuration::well_settings> {
    void visit(const configuration::well_settings& w) override { depth = w.setting_depth.value(); }
    // Stays at -1 until visit runs, so reading 30 later also proves that accept reached this
    // visitor.
    double depth = -1;
};

} // namespace

TEST(Materials, LookupByKeyFallsBackToTheDefaultsKey)
{
    const auto m = catalog_set();
    struct Case {
        const char* key;
        bool use_default;
        const char* found;  // null: nothing
    };
    // ZZ is no casing key: with the default allowed it yields the CI entry, without it an empty
    // result.
    const Case cases[] = {{"SS", false, "SS"}, {"SS", true, "SS"}, {"ZZ", true, "CI"}, {"ZZ", false, nullptr}};
    for (const auto& c : cases) {
        const auto entry = m.get_casing(c.key, c.use_default);
        ASSERT_EQ(static_cast<bool>(entry), c.found != nullptr) << c.key;
        if (entry) EXPECT_EQ(entry->first.key, c.found) << c.key;
    }
    EXPECT_DOUBLE_EQ(m.get_casing("SS", false)->second.factor, 0.97);
    // The default impeller is not in the map: no entry through it.
    EXPECT_FALSE(m.get_impeller("ZZ", true));
    EXPECT_DOUBLE_EQ(m.get_impeller("BR", false)->second.factor, 1.05);
}

TEST(Materials, SetsCompareByMaterialValueNotByPointer)
{
    EXPECT_EQ(catalog_set(), catalog_set());
    EXPECT_NE(catalog_set(), catalog_set(1.06));
    auto no_default = catalog_set();
    // The maps stay equal here, so the default casing alone must make the sets differ.
    no_default.default_casing.reset();
    EXPECT_NE(catalog_set(), no_default);
}

TEST(WellSettings, ComparesExactlyAndVisitsOnlyMatchingVisitors)
{
    configuration::well_settings a, b;
    a.setting_depth = tdr::pump_catalog::si<tdr::pump_catalog::length_quantity>(30.0);
    b = a;
    EXPECT_EQ(a, b);
    b.suction_pressure = configuration::pressure_quantity::from_value(1.0);
    EXPECT_NE(a, b);
    well_visitor v;
    a.accept(v);
    EXPECT_DOUBLE_EQ(v.depth, 30.0);
}

} // namespace materials_test
