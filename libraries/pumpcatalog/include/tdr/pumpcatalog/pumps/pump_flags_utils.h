#pragma once
// The legacy 32-bit flag word of older catalog records.

#include <tdr/pumpcatalog/pumps/pump_flags.h>

#include <cstdint>

namespace tdr {
namespace pump_catalog {
namespace pumps {

// Sets the fields whose bits are set; never clears one, so start from a new record.
void flags_from_bits(std::uint32_t word, pump_flags& flags);
// The field becomes true when every bit of the mask is set.
void test_bit(std::uint32_t word, std::uint32_t mask, bool& field);

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr
