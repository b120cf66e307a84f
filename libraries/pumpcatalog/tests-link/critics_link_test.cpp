// This program refers to nothing of the catalog library but the reading of a stored critic
// collection: every factory class a collection may name must reach it through that function's
// own references, or the collection fails to load as an unregistered class.

#include <tdr/pumpcatalog/critic_factory_collection.h>

#include <boost/core/demangle.hpp>

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

using tdr::pump_catalog::critics::collection_from_xml;

namespace {

// A collection of one factory of that class, with its own members after the base.
std::string stored(const std::string& key, const std::string& members)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
           "<boost_serialization signature=\"serialization::archive\" version=\"15\">\n"
           "<critic_factory_collection class_id=\"0\" tracking_level=\"0\" version=\"0\">"
           "<factories class_id=\"1\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>1</item_version>"
           "<item class_id=\"2\" tracking_level=\"0\" version=\"1\">"
           "<px class_id=\"3\" class_name=\"tdr::pump_catalog::critics::" +
           key +
           "\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">"
           "<critic_factory class_id=\"4\" tracking_level=\"0\" version=\"0\">"
           "<critique_action>1</critique_action></critic_factory>" +
           members + "</px></item></factories></critic_factory_collection>\n</boost_serialization>\n";
}

} // namespace

TEST(CriticCollectionLink, AStoredCollectionReadsOnItsOwn)
{
    const std::string ns = "tdr::pump_catalog::critics::";
    struct Case {
        const char* key;
        std::string members, loaded_class;
    };
    const Case cases[] = {
        {"shaft_elongation_critic_factory", "", ns + "tagged_critic_factory<" + ns + "shaft_elongation_tag, 0>"},
        {"column_friction_head_loss_critic_factory",
         "<column_friction_head_loss_catalog_criterion>0.5</column_friction_head_loss_catalog_criterion>",
         ns + "column_friction_head_loss_critic_factory"},
        {"materials_diaphragms", "", ns + "tagged_critic_factory<" + ns + "materials_diaphragms_tag, 0>"},
    };
    for (const auto& c : cases) {
        const auto loaded = collection_from_xml(stored(c.key, c.members));
        ASSERT_EQ(loaded.factories.size(), 1u) << c.key;
        EXPECT_EQ(boost::core::demangle(typeid(*loaded.factories[0]).name()), c.loaded_class);
    }
}
