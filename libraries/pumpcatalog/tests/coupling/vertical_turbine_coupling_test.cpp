#include "../archive_helpers.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>

#include <gtest/gtest.h>

#include <boost/serialization/utility.hpp>

#include <functional>

using namespace pumpcatalog_test;
using tdr::pump_catalog::length_quantity;
using tdr::pump_catalog::coupling::coupling;
using tdr::pump_catalog::coupling::vertical_turbine_coupling;

namespace {

vertical_turbine_coupling make_coupling(const vt_fixture& f, std::size_t shaft_index, bool with_seal)
{
    return vertical_turbine_coupling(length_quantity::from_value(30.0), f.data.lineshafts[shaft_index],
                                     with_seal ? f.data.seals[1] : nullptr,
                                     column_pipes().schedules[0].size_table[1], length_quantity::from_value(4.6e-5));
}

struct counting_visitor : tdr::utility::visitor, tdr::utility::visitor_of<const coupling> {
    void visit(const coupling&) override { ++base; }
    int base = 0;
};

struct vt_visitor : counting_visitor, tdr::utility::visitor_of<const vertical_turbine_coupling> {
    void visit(const vertical_turbine_coupling& c) override { depth = c.setting_depth.value(); }
    using counting_visitor::visit;
    double depth = 0;
};

} // namespace

TEST(VerticalTurbineCoupling, EqualityByValue)
{
    vt_fixture f;
    vt_fixture g;
    const vertical_turbine_coupling c = make_coupling(f, 0, true);
    // Distinct lineshaft and seal objects of equal content.
    EXPECT_TRUE(c.equals(make_coupling(g, 0, true)));
    EXPECT_TRUE(c.equals(*c.clone()));

    struct Case {
        const char* what;
        std::function<void(vertical_turbine_coupling&)> change;
    };
    const Case changes[] = {
        {"depth", [](vertical_turbine_coupling& c) { c.setting_depth = length_quantity::from_value(31.0); }},
        {"lineshaft", [&](vertical_turbine_coupling& c) { c.shaft = f.data.lineshafts[1]; }},
        {"no lineshaft", [](vertical_turbine_coupling& c) { c.shaft = nullptr; }},
        {"seal", [&](vertical_turbine_coupling& c) { c.seal = f.data.seals[0]; }},
        {"no seal", [](vertical_turbine_coupling& c) { c.seal = nullptr; }},
        {"column pipe", [](vertical_turbine_coupling& c) { c.column_pipe.label_in = L"10 in"; }},
        {"roughness", [](vertical_turbine_coupling& c) { c.column_pipe_roughness = length_quantity::from_value(0); }},
    };
    for (const Case& k : changes) {
        vertical_turbine_coupling changed = c;
        k.change(changed);
        EXPECT_FALSE(c.equals(changed)) << k.what;
        EXPECT_FALSE(changed.equals(c)) << k.what;
    }

    struct other_kind : coupling {
        bool equals(const coupling&) const override { return false; }
        std::shared_ptr<coupling> clone() const override { return nullptr; }
        std::shared_ptr<tdr::pump_catalog::coupling::coupling_transform_factory> make_transform_factory() const override
        {
            return nullptr;
        }
    };
    EXPECT_FALSE(c.equals(other_kind()));
}

TEST(VerticalTurbineCoupling, VisitorsOfTheKindOrOfTheBase)
{
    vt_fixture f;
    const vertical_turbine_coupling c = make_coupling(f, 0, false);
    vt_visitor kind;
    c.accept(kind);
    EXPECT_EQ(kind.depth, 30.0);
    EXPECT_EQ(kind.base, 0);
    counting_visitor base;
    c.accept(base);
    EXPECT_EQ(base.base, 1);
}

TEST(VerticalTurbineCoupling, TransformFactoryIsRefusedNotLeftEmpty)
{
    vt_fixture f;
    EXPECT_THROW(make_coupling(f, 0, true).make_transform_factory(), std::logic_error);
}

TEST(VerticalTurbineCoupling, StoredWithTheColumnDataItCameFrom)
{
    vt_fixture f;
    using stored = std::pair<column_data, std::shared_ptr<coupling>>;
    const stored original(column_data(f.data.lineshafts, column_pipes(), f.data.seals),
                          make_coupling(f, 1, true).clone());
    for (const stored& loaded : {text_round_trip(original), xml_round_trip(original)}) {
        ASSERT_TRUE(loaded.second);
        const auto& c = dynamic_cast<const vertical_turbine_coupling&>(*loaded.second);
        EXPECT_TRUE(c.equals(*original.second));
        // One lineshaft and one seal object, shared with the column data.
        EXPECT_EQ(c.shaft.get(), loaded.first.lineshafts[1].get());
        EXPECT_EQ(c.seal.get(), loaded.first.seals[1].get());
        ASSERT_TRUE(c.seal->sleeve_area(c.shaft));
        EXPECT_DOUBLE_EQ(c.seal->sleeve_area(c.shaft)->value(), 0.0017);
    }
    EXPECT_NE(to_xml(original, "item").find("class_name=\"tdr::pump_catalog::coupling::vertical_turbine_coupling\""),
              std::string::npos);
}
