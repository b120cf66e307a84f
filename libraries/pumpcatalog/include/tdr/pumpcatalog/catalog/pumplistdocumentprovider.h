#pragma once
// Documents listed explicitly per pump identifier, as archive catalogs may carry them.

#include <tdr/pumpcatalog/catalog/document_provider.h>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <boost/uuid/uuid_serialize.hpp>

#include <map>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class PumpListDocumentProvider : public DocumentProvider {
public:
    PumpListDocumentProvider() = default;
    PumpListDocumentProvider(const boost::uuids::uuid& pump_id, const std::vector<DocumentLink>& links);

    // A pump that has links keeps its first list; a nil identifier stores nothing (logged).
    void add_links(const boost::uuids::uuid& pump_id, const std::vector<DocumentLink>& links);
    std::vector<DocumentLink> links(const boost::uuids::uuid& pump_id) const;

    bool equals(const DocumentProvider& other) const override;
    std::unique_ptr<DocumentProvider> clone() const override;
    // The language is not used: the lists are the same in every language.
    std::shared_ptr<document_factory> make_document_factory(const std::string& language) const override;

private:
    std::map<boost::uuids::uuid, std::vector<DocumentLink>> document_links;

    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("DocumentProvider", boost::serialization::base_object<DocumentProvider>(*this));
        ar& BOOST_SERIALIZATION_NVP(document_links);
    }
};

class pump_list_document_factory : public document_factory {
public:
    explicit pump_list_document_factory(const PumpListDocumentProvider* provider) : provider_(provider) {}
    void visit(const CPump& pump) override;
    std::vector<DocumentLink> documents() const override { return documents_; }
    void clear() override { documents_.clear(); }

private:
    const PumpListDocumentProvider* provider_;
    std::vector<DocumentLink> documents_;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::PumpListDocumentProvider, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::catalog::PumpListDocumentProvider,
                        "tdr::pump_catalog::catalog::PumpListDocumentProvider")
