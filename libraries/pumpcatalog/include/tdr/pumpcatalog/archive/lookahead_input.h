#pragma once
// An archive input whose end is not known while it is read (a payload decoded as it goes) can
// still bound stored sizes: it tells whether at least so many more bytes follow, reading ahead
// as far as that takes. The catalog archives use it instead of seeking to the end.

#include <cstddef>
#include <streambuf>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class lookahead_input : public std::streambuf {
public:
    // True when at least `bytes` more bytes can be read from the current position.
    virtual bool has_at_least(std::size_t bytes) = 0;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
