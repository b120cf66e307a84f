#pragma once
// Archive catalog files: four bytes 0xAC, a file version byte (0), then three layers, each a
// version byte followed by its payload up to the end of what holds it: the encrypted form of
// the compressed form of the catalog's archive text. Each layer's strategy is chosen by its
// version byte; a writer uses the newest registered version of each layer.

#include <tdr/pumpcatalog/catalog/file/compressor.h>
#include <tdr/pumpcatalog/catalog/file/encrypter.h>
#include <tdr/pumpcatalog/catalog/file/serializer.h>
#include <tdr/pumpcatalog/catalog/file/strategy_map.h>

#include <iosfwd>
#include <memory>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

class catalog_file {
public:
    catalog_file();
    virtual ~catalog_file();
    catalog_file(const catalog_file&) = delete;
    catalog_file& operator=(const catalog_file&) = delete;

    catalog_file& add_encrypter(unsigned char version, std::unique_ptr<encrypter> strategy);
    catalog_file& add_compressor(unsigned char version, std::unique_ptr<compressor> strategy);
    catalog_file& add_serializer(unsigned char version, std::unique_ptr<serializer> strategy);

    // Reads from the stream's position to its end. Refusals, in the order they are checked:
    // magic (std::invalid_argument), file version (unsupported_version), then per layer an
    // empty layer (std::domain_error) or an unknown version (unsupported_*_version); failures
    // of the strategies themselves pass through.
    std::unique_ptr<CPumpCatalog> load(std::istream& in) const;
    // The catalog's header without reading its pumps, refused as load refuses; none when the
    // archive's kind is read only whole. The whole payload is still decoded, so that a damaged
    // file is refused here as well.
    boost::optional<catalog_header> read_header(std::istream& in) const;
    // Throws std::runtime_error when the stream fails.
    void save(const CPumpCatalog& catalog, std::ostream& out) const;

private:
    // The compressed layer after the file's head and the decryption, and its version.
    std::string compressed_layer(std::istream& in, unsigned char& compressor_version) const;
    const serializer& take_serializer(payload_input& payload) const;

    strategy_map<encrypter, unsupported_encrypter_version> encrypters_;
    strategy_map<compressor, unsupported_compressor_version> compressors_;
    strategy_map<serializer, unsupported_serializer_version> serializers_;
};

// Removes the first byte of a layer and returns it; an empty layer is corrupt.
unsigned char take_layer_version(std::string& layer);

class catalog_file_factory {
public:
    // The strategies of that generation (0, 1 or 2) and of all older ones.
    static std::unique_ptr<catalog_file> make(unsigned char generation);
    static std::unique_ptr<catalog_file> make_current() { return make(2); }
};

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
