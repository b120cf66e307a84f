#pragma once
// bzip2 decoding for the compression layer, block after block or blocks side by side.

#include <cstddef>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

// Where decoded bytes go, always in their order.
class byte_sink {
public:
    virtual void write(const char* bytes, std::size_t count) = 0;

protected:
    ~byte_sink() = default;
};

class string_sink : public byte_sink {
public:
    explicit string_sink(std::string& out) : out_(out) {}
    void write(const char* bytes, std::size_t count) override { out_.append(bytes, count); }

private:
    std::string& out_;
};

// One bzip2 stream, or several one after the other. With more than one thread (four at most),
// the blocks of a lone stream are decoded side by side, holding a few MB ahead of the sink at
// most whatever the blocks expand to, each checked against its own checksum and all of them
// against the stream's. A stream whose layout is in any doubt is decoded in order; so is one with
// a block that does not decode, from its start, the bytes already handed on left out. A damaged
// or cut stream, or bytes after it that begin no stream, throw boost::iostreams::bzip2_error,
// whichever way it was decoded.
void bzip2_decode(const std::string& packed, byte_sink& sink, unsigned threads);

// What the decoder checks before anything else; input without it is taken as it stands.
bool has_bzip2_header(const std::string& packed);

// The threads decoding uses when it is not told: one per core, four at most.
unsigned bzip2_decoding_threads();

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
