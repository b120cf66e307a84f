// This program refers to nothing of the catalog library but the loading entry, and the library
// is static: every class a catalog stores must reach it through the entry's own references, or
// a catalog fails to load as an unregistered class. So it checks classes only through their
// names and the inline members of the loaded catalog.

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <boost/core/demangle.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

using tdr::pump_catalog::CPumpCatalog;
using tdr::pump_catalog::catalog::load_catalog;

namespace {

template <class T>
std::string class_of(const T& object)
{
    return boost::core::demangle(typeid(object).name());
}

std::string data_file(const std::string& name) { return std::string(VORTANO_TEST_DATA) + "/" + name; }

std::set<std::string> critic_factory_classes(const CPumpCatalog& catalog)
{
    std::set<std::string> names;
    for (const auto& factory : catalog.critic_factories.factories) names.insert(class_of(*factory));
    return names;
}

const std::string ns = "tdr::pump_catalog::";

} // namespace

TEST(CatalogLinking, DemonstrationCatalogLoads)
{
    const auto catalog = load_catalog(data_file("../../samples/DEMO.PMP"), true);
    ASSERT_EQ(catalog->pumps.size(), 12u);
    std::set<std::string> pump_classes;
    for (const auto& pump : catalog->pumps) pump_classes.insert(class_of(*pump));
    EXPECT_EQ(pump_classes, (std::set<std::string>{ns + "CPump", ns + "Disc_Pump", ns + "pumps::regenerative_turbine"}));
}

TEST(CatalogLinking, EveryStoredKindLoadsFromTextAndXmlArchives)
{
    // The pumps of both catalogs: the pump's class, its curve container's and its first curve type's.
    struct pump_kind {
        const char* pump;
        const char* container;
        const char* curve_type;
    };
    const pump_kind pumps[] = {
        {"CPump", "pumps::diameter_curve_container", "calcs::DiameterCurveType"},
        {"CPump", "pumps::speed_curve_container", "calcs::SpeedCurveType"},
        {"CPump", "pumps::air_pressure_curve_container", "calcs::AirPressureCurveType"},
        {"Disc_Pump", "pumps::diameter_curve_container", "calcs::DiameterCurveType"},
        {"pumps::regenerative_turbine", "pumps::NPSH_curve_container", "calcs::NPSHCurveType"},
        {"CPump", "pumps::diameter_curve_container", "calcs::DiameterCurveType"},
        {"CPump", "pumps::label_curve_container", "calcs::LabelCurveType"},
        {"CPump", "pumps::single_speed_curve_container", "calcs::SpeedCurveType"},
    };
    struct catalog_kind {
        const char* file;
        const char* coupling_selector;
        const char* document_provider;
    };
    const catalog_kind catalogs[] = {
        {"catalog/every_kind_text.PMP", "configuration::vertical_turbine_coupling_selector",
         "catalog::IndexedDocumentProvider"},
        {"catalog/every_kind_xml.PMP", "configuration::magnetic_coupling_selector", "catalog::PumpListDocumentProvider"},
    };
    for (const auto& c : catalogs) {
        SCOPED_TRACE(c.file);
        const auto catalog = load_catalog(data_file(c.file), false);
        ASSERT_EQ(catalog->pumps.size(), std::size(pumps));
        for (std::size_t i = 0; i < std::size(pumps); ++i) {
            const auto& pump = *catalog->pumps[i];
            EXPECT_EQ(class_of(pump), ns + pumps[i].pump) << i;
            EXPECT_EQ(class_of(pump.get_curves()), ns + pumps[i].container) << i;
            const auto curves = pump.get_hydraulics().Curves;
            ASSERT_FALSE(curves.empty()) << i;
            EXPECT_EQ(class_of(*curves.front().get_basis()), ns + pumps[i].curve_type) << i;
        }
        ASSERT_TRUE(catalog->coupling_selector);
        EXPECT_EQ(class_of(*catalog->coupling_selector), ns + c.coupling_selector);
        ASSERT_NE(catalog->get_document_provider(), nullptr);
        EXPECT_EQ(class_of(*catalog->get_document_provider()), ns + c.document_provider);
        // Every critic factory kind, of both units: the named critics' and the pump warnings'.
        const auto critics = critic_factory_classes(*catalog);
        EXPECT_EQ(critics.size(), 51u);
        EXPECT_EQ(critics.count(ns + "critics::column_friction_head_loss_critic_factory"), 1u);
        EXPECT_EQ(critics.count(ns + "critics::tagged_critic_factory<tdr::pump_catalog::critics::materials_casing_tag, 0>"),
                  1u);
    }
}
