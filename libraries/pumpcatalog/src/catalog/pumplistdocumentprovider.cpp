/*
 * Keeps document links per pump id and hands them out, either directly by id or through a factory
 * that visits a pump. The factory returned by the provider holds no links of its own until visit
 * asks the provider for those of the pump it is given. An id without links gives an empty list,
 * not an error.
 */
#include <tdr/pumpcatalog/catalog/pumplistdocumentprovider.h>

#include <tdr/pumpcatalog/pump.h>
#include <tdr/utility/logging.h>

namespace tdr {
namespace pump_catalog {
namespace catalog {

PumpListDocumentProvider::PumpListDocumentProvider(const boost::uuids::uuid& pump_id,
                                                   const std::vector<DocumentLink>& links)
{
    add_links(pump_id, links);
}

void PumpListDocumentProvider::add_links(const boost::uuids::uuid& pump_id, const std::vector<DocumentLink>& links)
{
    if (pump_id.is_nil()) {
        utility::log_error("Id to add document links is NULL. Cannot add links.", "pumplistdocumentprovider", __LINE__);
        return;
    }
    // emplace does not overwrite, so links already stored under this id stay as they are.
    document_links.emplace(pump_id, links);
}

std::vector<DocumentLink> PumpListDocumentProvider::links(const boost::uuids::uuid& pump_id) const
{
    const auto found = document_links.find(pump_id);
    return found == document_links.end() ? std::vector<DocumentLink>() : found->second;
}

bool PumpListDocumentProvider::equals(const DocumentProvider& other) const
{
    if (&other == this) return true;
    const auto* o = dynamic_cast<const PumpListDocumentProvider*>(&other);
    // The typeid test refuses a derived class, which the cast alone would accept.
    return o && typeid(*o) == typeid(*this) && o->document_links == document_links;
}

std::unique_ptr<DocumentProvider> PumpListDocumentProvider::clone() const
{
    return std::make_unique<PumpListDocumentProvider>(*this);
}

std::shared_ptr<document_factory> PumpListDocumentProvider::make_document_factory(const std::string&) const
{
    // The factory gets a bare pointer, so this provider must outlive it.
    return std::make_shared<pump_list_document_factory>(this);
}

void pump_list_document_factory::visit(const CPump& pump)
{
    documents_ = provider_ ? provider_->links(pump.get_id()) : std::vector<DocumentLink>();
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
