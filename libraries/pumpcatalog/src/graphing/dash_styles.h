#pragma once
// The dash styles of CAxes' pens that the pump graph's own lines use.

namespace tdr {
namespace pump_catalog {
namespace graphing {

constexpr int solid = 0;
constexpr int dashed = 1;

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
