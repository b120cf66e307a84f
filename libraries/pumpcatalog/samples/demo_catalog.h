#pragma once
// The demonstration catalog: a dozen made-up pumps of several kinds and speeds with plausible
// curves, for trying the program, for tests and for the loading benchmark.

#include <cstddef>
#include <memory>

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;

namespace samples {

// The twelve demonstration pumps; with a larger count the set repeats with sizes scaled a
// little, so that every pump differs.
std::unique_ptr<CPumpCatalog> make_demo_catalog(std::size_t pump_count = 12);

} // namespace samples
} // namespace pump_catalog
} // namespace tdr
