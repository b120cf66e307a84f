#pragma once
// The middle layer of an archive catalog file, chosen by its version byte: the bytes as they
// stand (0) or bzip2 when that is shorter (1).

#include <tdr/pumpcatalog/catalog/file/payload_input.h>

#include <cstddef>
#include <memory>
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
    // The decompressed bytes to be read as they come; by default decompressed whole first.
    virtual std::unique_ptr<payload_input> open(std::string packed) const;
};

class null_compressor : public compressor {
public:
    std::string compress(std::string plain) const override { return plain; }
    std::string decompress(std::string packed) const override { return packed; }
};

// Nothing records whether bzip2 was kept: reading takes input that is not a bzip2 stream as
// it stands. open() decodes a bzip2 stream on a thread of its own, ahead of the reader, in
// pieces of `piece_bytes`, holding only a few pieces the reader has not asked for yet. The
// blocks of a stream are decoded on `threads` threads side by side (0: one per core).
class compressor_v1 : public compressor {
public:
    explicit compressor_v1(std::size_t piece_bytes = 64 * 1024, unsigned threads = 0);

    std::string compress(std::string plain) const override;
    std::string decompress(std::string packed) const override;
    std::unique_ptr<payload_input> open(std::string packed) const override;

private:
    std::size_t piece_bytes_;
    unsigned threads_;
};

// One bzip2 stream of block size 9 and work factor 30, kept only when strictly shorter.
std::string bzip2_compress_if_smaller(const std::string& plain);
// The decompressed bytes, or the input unchanged when it is not a valid bzip2 stream; decoded
// on `threads` threads (0: one per core).
std::string bzip2_decompress_or_keep(const std::string& packed, unsigned threads = 0);

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
