#pragma once
// Export keys are registered by the translation units that implement them, and a unit of a
// static library is linked only when something references it. A program that reads catalogs
// (or any stored object of the catalog format) through base pointers calls this before its
// first archive: it references every such unit, so that no key can be missing.

namespace tdr {
namespace pump_catalog {
namespace catalog {

void register_catalog_archive_keys();

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
