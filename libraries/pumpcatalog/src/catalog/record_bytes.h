#pragma once
// Little-endian fields of a decoded legacy record, read from a buffer of known size. A field
// that would reach past the buffer reads as zero, so no layout mistake can read outside it.

#include <cstdint>
#include <cstring>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class record_bytes {
public:
    record_bytes(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::uint8_t u8(std::size_t at) const { return fits(at, 1) ? bytes_[at] : 0; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(unsigned_le(at, 2)); }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const { return static_cast<std::uint32_t>(unsigned_le(at, 4)); }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    double f32(std::size_t at) const
    {
        const std::uint32_t bits = u32(at);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double f64(std::size_t at) const
    {
        const std::uint64_t bits = unsigned_le(at, 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A zero-ended text of a field of width bytes; never reads past the field.
    std::string text(std::size_t at, std::size_t width) const
    {
        if (!fits(at, width)) return {};
        const char* p = reinterpret_cast<const char*>(bytes_ + at);
        std::size_t n = 0;
        while (n < width && p[n] != '\0') ++n;
        return std::string(p, n);
    }
    const unsigned char* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    bool fits(std::size_t at, std::size_t width) const { return at <= size_ && width <= size_ - at; }
    std::uint64_t unsigned_le(std::size_t at, std::size_t width) const
    {
        if (!fits(at, width)) return 0;
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < width; ++k) v |= std::uint64_t(bytes_[at + k]) << (8 * k);
        return v;
    }

    const unsigned char* bytes_;
    std::size_t size_;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
