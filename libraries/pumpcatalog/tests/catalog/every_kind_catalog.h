#pragma once
// Catalogs that hold stored objects of every kind an archive catalog can carry.

#include <tdr/pumpcatalog/pump_catalog.h>

#include <memory>

namespace pumpcatalog_test {

// One pump of every kind an archive catalog holds, and every catalog-wide member set.
tdr::pump_catalog::CPumpCatalog full_catalog();

// One critic factory of every stored kind, with settings away from their defaults.
tdr::pump_catalog::critics::critic_factory_collection every_critic_factory_kind();

// The full catalog with the remaining stored kinds as well: label and single-speed curve
// containers, both seal kinds and every critic factory. A catalog has one coupling selector
// and one document provider, so `magnetic` picks the magnetic selector and the pump-list
// provider instead of the vertical-turbine selector and the indexed provider.
tdr::pump_catalog::CPumpCatalog every_kind_catalog(bool magnetic);

} // namespace pumpcatalog_test
