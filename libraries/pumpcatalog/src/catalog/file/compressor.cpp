#include <tdr/pumpcatalog/catalog/file/compressor.h>

#include <boost/iostreams/copy.hpp>
#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filtering_stream.hpp>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

namespace io = boost::iostreams;

namespace {

constexpr std::streamsize buffer_size = 4096;

} // namespace

std::string bzip2_compress_if_smaller(const std::string& plain)
{
    std::string packed;
    {
        io::filtering_ostream out;
        out.push(io::bzip2_compressor(io::bzip2_params(9, 30), buffer_size), buffer_size);
        out.push(io::back_inserter(packed), buffer_size);
        out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
        out.reset(); // flushes the stream's end
    }
    return packed.size() < plain.size() ? packed : plain;
}

std::string bzip2_decompress_or_keep(const std::string& packed)
{
    std::string plain;
    try {
        io::filtering_istream in;
        in.push(io::bzip2_decompressor(false, buffer_size), buffer_size);
        in.push(io::array_source(packed.data(), packed.size()), buffer_size);
        io::copy(in, io::back_inserter(plain), buffer_size);
    } catch (const io::bzip2_error&) {
        return packed;
    }
    return plain;
}

std::string compressor_v1::compress(std::string plain) const { return bzip2_compress_if_smaller(plain); }

std::string compressor_v1::decompress(std::string packed) const { return bzip2_decompress_or_keep(packed); }

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
