#include <tdr/pumpcatalog/catalog/file/catalog_file.h>

#include <tdr/pumpcatalog/catalog/archive_keys.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/utility/logging.h>

#include <istream>
#include <ostream>
#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

namespace {

constexpr char magic = static_cast<char>(0xAC);
constexpr unsigned char file_version = 0;
const char* const corrupt_header = "Corrupt data header, can't read record version: ";

} // namespace

unsigned char take_layer_version(std::string& layer)
{
    if (layer.empty()) utility::throw_logged<std::domain_error>(corrupt_header, __FILE__, __LINE__);
    const auto version = static_cast<unsigned char>(layer.front());
    layer.erase(0, 1);
    return version;
}

catalog_file::catalog_file() = default;

catalog_file::~catalog_file() = default;

catalog_file& catalog_file::add_encrypter(unsigned char version, std::unique_ptr<encrypter> strategy)
{
    encrypters_.add(version, std::move(strategy));
    return *this;
}

catalog_file& catalog_file::add_compressor(unsigned char version, std::unique_ptr<compressor> strategy)
{
    compressors_.add(version, std::move(strategy));
    return *this;
}

catalog_file& catalog_file::add_serializer(unsigned char version, std::unique_ptr<serializer> strategy)
{
    serializers_.add(version, std::move(strategy));
    return *this;
}

std::string catalog_file::compressed_layer(std::istream& in, unsigned char& compressor_version) const
{
    char head[4] = {};
    if (!in.read(head, sizeof head) || head[0] != magic || head[1] != magic || head[2] != magic || head[3] != magic)
        utility::throw_logged<std::invalid_argument>("Invalid file format.", __FILE__, __LINE__);
    char version = 0;
    // A file that ends after its magic has no version to read, like an empty layer.
    if (!in.get(version)) utility::throw_logged<std::domain_error>(corrupt_header, __FILE__, __LINE__);
    if (static_cast<unsigned char>(version) != file_version) {
        utility::log_error("Unsupported version: " + std::to_string(static_cast<unsigned char>(version)), __FILE__,
                           __LINE__);
        throw unsupported_version(static_cast<unsigned char>(version));
    }
    std::string layer;
    {
        std::ostringstream rest;
        if (in.peek() != std::char_traits<char>::eof()) rest << in.rdbuf();
        layer = rest.str();
    }
    const unsigned char encrypter_version = take_layer_version(layer);
    layer = encrypters_.get(encrypter_version).second->decrypt(std::move(layer));
    compressor_version = take_layer_version(layer);
    return layer;
}

const serializer& catalog_file::take_serializer(payload_input& payload) const
{
    const auto first = payload.sbumpc();
    if (first == std::char_traits<char>::eof())
        utility::throw_logged<std::domain_error>(corrupt_header, __FILE__, __LINE__);
    return *serializers_.get(static_cast<unsigned char>(first)).second;
}

std::unique_ptr<CPumpCatalog> catalog_file::load(std::istream& in) const
{
    unsigned char compressor_version = 0;
    std::string layer = compressed_layer(in, compressor_version);
    const char kept_version = layer.empty() ? '\0' : layer.front();
    const auto payload = compressors_.get(compressor_version).second->open(std::move(layer));
    // A payload found damaged while it is read is refused as the whole-payload path refuses it:
    // kept as it stands, its first byte is taken for the serializer's version.
    const auto refuse_damaged = [&] {
        serializers_.get(static_cast<unsigned char>(kept_version));
        throw unsupported_serializer_version(static_cast<unsigned char>(kept_version));
    };
    try {
        auto catalog = take_serializer(*payload).load(*payload);
        // Damage after the last object read still refuses the file.
        payload->finish();
        return catalog;
    } catch (const payload_damaged&) {
        refuse_damaged();
    } catch (...) {
        try {
            payload->finish();
        } catch (const payload_damaged&) {
            refuse_damaged();
        }
        throw;
    }
    return nullptr;
}

boost::optional<catalog_header> catalog_file::read_header(std::istream& in) const
{
    unsigned char compressor_version = 0;
    std::string layer = compressed_layer(in, compressor_version);
    // Decoded whole (its blocks side by side), so that damage anywhere in the payload refuses
    // the file here as load refuses it: a damaged payload, kept as it stands, is refused by its
    // first byte. Callers that ask for the same file again keep the answer (read_catalog_info).
    string_payload payload(compressors_.get(compressor_version).second->decompress(std::move(layer)));
    return take_serializer(payload).read_header(payload);
}

void catalog_file::save(const CPumpCatalog& catalog, std::ostream& out) const
{
    // A writer holds its objects already, but one whose unit it never linked has no key to save under.
    register_catalog_archive_keys();
    const auto serializer = serializers_.get();
    const auto compressor = compressors_.get();
    const auto encrypter = encrypters_.get();
    std::string layer = static_cast<char>(serializer.first) + serializer.second->save(&catalog);
    layer = static_cast<char>(compressor.first) + compressor.second->compress(std::move(layer));
    layer = static_cast<char>(encrypter.first) + encrypter.second->encrypt(std::move(layer));
    const char head[] = {magic, magic, magic, magic, static_cast<char>(file_version)};
    out.write(head, sizeof head);
    out.write(layer.data(), static_cast<std::streamsize>(layer.size()));
    if (!out.flush()) utility::throw_logged<std::runtime_error>("Catalog file could not be written.", __FILE__, __LINE__);
}

std::unique_ptr<catalog_file> catalog_file_factory::make(unsigned char generation)
{
    if (generation > 2)
        utility::throw_logged<std::invalid_argument>(
            "Invalid catalog_file version requested: " + std::to_string(generation), __FILE__, __LINE__);
    auto file = std::make_unique<catalog_file>();
    file->add_encrypter(0, std::make_unique<null_encrypter>())
        .add_compressor(0, std::make_unique<null_compressor>())
        .add_serializer(0, std::make_unique<boost_serializer<xml_archive>>());
    if (generation >= 1)
        file->add_encrypter(1, std::make_unique<encrypter_v1>()).add_compressor(1, std::make_unique<compressor_v1>());
    if (generation >= 2) file->add_serializer(2, std::make_unique<boost_serializer<text_archive>>());
    return file;
}

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
