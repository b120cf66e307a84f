#pragma once
// The export keys of the curve containers and curve types live in translation units that a
// program reading catalogs might otherwise never link; calling this before the first archive
// is opened keeps them, and so their keys, in every program.

namespace tdr {
namespace pump_catalog {
namespace catalog {

void register_curve_archive_keys();

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
