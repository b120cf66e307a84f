#include <tdr/pumpcatalog/catalog/document_provider.h>

#include <tdr/utility/shell.h>

namespace tdr {
namespace pump_catalog {
namespace catalog {

bool DocumentLink::is_available() const { return IsOpenableTarget(path); }

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
