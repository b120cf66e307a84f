#pragma once
// The middle layer of an archive catalog file, chosen by its version byte: the bytes as they
// stand (0) or bzip2 when that is shorter (1).

#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

class compressor {
public:
    virtual ~compressor() = default;
    virtual std::string compress(std::string plain) const = 0;
    virtual std::string decompress(std::string packed) const = 0;
};

class null_compressor : public compressor {
public:
    std::string compress(std::string plain) const override { return plain; }
    std::string decompress(std::string packed) const override { return packed; }
};

// Nothing records whether bzip2 was kept: reading takes input that is not a bzip2 stream as
// it stands.
class compressor_v1 : public compressor {
public:
    std::string compress(std::string plain) const override;
    std::string decompress(std::string packed) const override;
};

// One bzip2 stream of block size 9 and work factor 30, kept only when strictly shorter.
std::string bzip2_compress_if_smaller(const std::string& plain);
// The decompressed bytes, or the input unchanged when it is not a valid bzip2 stream.
std::string bzip2_decompress_or_keep(const std::string& packed);

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
