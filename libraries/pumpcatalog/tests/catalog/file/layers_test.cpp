/*
 * Checks the encryption and compression layers on their own, and the map that picks a strategy by
 * version. Encryption is compared with fixed bytes, then damaged at each position to show that the
 * tag covers the whole text. Compression hands back its input when bzip2 does not shorten it, so
 * decompression has to recognise packed data by its content. The key texts are shared state
 * outside the layer, and the test that changes them puts them back.
 */
#include <tdr/pumpcatalog/catalog/file/compressor.h>
#include <tdr/pumpcatalog/catalog/file/encrypter.h>
#include <tdr/pumpcatalog/catalog/file/strategy_map.h>

#include <tdr/utility/cryptor.h>

#include <cryptopp/filters.h>
#include <gtest/gtest.h>

#include <string>

namespace layers_test {

using namespace tdr::pump_catalog::catalog::file;

namespace {

// Reads two digits a byte, so "32bf" gives 0x32 and 0xBF; an odd digit at the end is dropped.
std::string from_hex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string every_byte_value()
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    return all;
}

} // namespace

TEST(CatalogEncryption, MatchesAesGcmUnderTheShippedKeyTexts)
{
    // AES-128-GCM, key and IV the first 16 bytes of the SHA-1 digests of the shipped texts;
    // computed with another implementation. Every shipped catalog depends on these bytes.
    const encrypter_v1 layer;
    // Four bytes of plain text give 20 bytes, the ciphertext followed by a 16-byte tag; the empty
    // text below gives the tag alone.
    EXPECT_EQ(layer.encrypt("pump"), from_hex("32bff83a89090f084eb20c40a4bba6fe23ae48c7"));
    EXPECT_EQ(layer.encrypt(""), from_hex("2e3bdad05ac9b0215ab578c53ccd7603"));
    EXPECT_EQ(layer.decrypt(from_hex("2e3bdad05ac9b0215ab578c53ccd7603")), "");
    EXPECT_EQ(layer.decrypt(layer.encrypt(every_byte_value())), every_byte_value());
}

TEST(CatalogEncryption, AnyChangedOrMissingByteFailsTheTag)
{
    const encrypter_v1 layer;
    const std::string sealed = layer.encrypt("\x02serialization::archive 15 catalog");
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::string damaged = sealed;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_THROW(layer.decrypt(damaged), CryptoPP::HashVerificationFilter::HashVerificationFailed) << "byte " << i;
    }
    // The tag is taken from the end, so one byte more or less shifts it; with 15 bytes there is
    // not even a whole tag.
    EXPECT_THROW(layer.decrypt(sealed.substr(0, sealed.size() - 1)), CryptoPP::HashVerificationFilter::HashVerificationFailed);
    EXPECT_THROW(layer.decrypt(sealed + '\0'), CryptoPP::HashVerificationFilter::HashVerificationFailed);
    EXPECT_THROW(layer.decrypt(std::string(15, 'x')), CryptoPP::HashVerificationFilter::HashVerificationFailed);
}

TEST(CatalogEncryption, KeyTextsComeFromTheSetting)
{
    const encrypter_v1 layer;
    const auto shipped = tdr::utility::get_catalog_key_texts();
    const std::string sealed = layer.encrypt("catalog");
    tdr::utility::set_catalog_key_texts({"Other-Catalog1", "Other-IV-0001"});
    // The layer was made before the texts changed, yet fails now: it looks them up at each call,
    // not at construction.
    EXPECT_THROW(layer.decrypt(sealed), CryptoPP::HashVerificationFilter::HashVerificationFailed);
    const std::string resealed = layer.encrypt("catalog");
    // The last decryption needs the shipped texts again, as do the fixed bytes in the first
    // encryption test.
    tdr::utility::set_catalog_key_texts(shipped);
    EXPECT_NE(resealed, sealed);
    EXPECT_EQ(layer.decrypt(sealed), "catalog");
}

TEST(CatalogCompression, KeepsBzip2OnlyWhenShorter)
{
    const compressor_v1 layer;
    struct Case {
        const char* what;
        std::string plain;
        bool shrinks;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"a few bytes", "\x02" "22 serialization::archive 15", false},
        {"incompressible bytes", every_byte_value(), false},
        {"a repetitive archive", "\x02" + std::string(20000, '7') + " 1750 3550 2900", true},
    };
    for (const auto& c : cases) {
        const std::string packed = layer.compress(c.plain);
        if (c.shrinks) {
            EXPECT_LT(packed.size(), c.plain.size()) << c.what;
            EXPECT_EQ(packed.substr(0, 4), "BZh9") << c.what;
        } else {
            // Even an empty bzip2 stream takes 14 bytes, so short input comes back unchanged, with
            // no mark to say so.
            EXPECT_EQ(packed, c.plain) << c.what;
        }
        EXPECT_EQ(layer.decompress(packed), c.plain) << c.what;
    }
}

TEST(CatalogCompression, InputThatIsNotBzip2IsTakenAsItStands)
{
    const compressor_v1 layer;
    const std::string packed = layer.compress(std::string(5000, 'q'));
    const std::string cases[] = {
        "\x02" "22 serialization::archive 15",
        "BZh9 looks like a header",
        packed.substr(0, packed.size() / 2), // a cut stream
        packed + "trailing bytes",
    };
    // A failure anywhere in the stream gives back the whole input, not the part decoded so far.
    for (const auto& input : cases) EXPECT_EQ(layer.decompress(input), input) << input.size();
}

TEST(CatalogLayerStrategies, VersionsAreLookedUpOrRefused)
{
    using map = strategy_map<compressor, unsupported_compressor_version>;
    map strategies;
    try {
        strategies.get();
        FAIL() << "an empty map has no newest strategy";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No strategies available.");
    }
    EXPECT_THROW(strategies.get(0), std::logic_error);

    try {
        strategies.add(3, nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Trying to add a null strategy pointer.");
    }

    strategies.add(1, std::make_unique<compressor_v1>());
    strategies.add(0, std::make_unique<null_compressor>());
    // Version 0 was added last, so the newest is the highest number, not the latest addition; the
    // refused 3 left no entry behind.
    EXPECT_EQ(strategies.get().first, 1);
    EXPECT_NE(dynamic_cast<const compressor_v1*>(strategies.get().second), nullptr);
    EXPECT_NE(dynamic_cast<const null_compressor*>(strategies.get(0).second), nullptr);
    strategies.add(1, std::make_unique<null_compressor>());
    // Adding a version a second time replaces its strategy.
    EXPECT_NE(dynamic_cast<const null_compressor*>(strategies.get(1).second), nullptr);

    try {
        strategies.get(7);
        FAIL();
    } catch (const unsupported_compressor_version& e) {
        EXPECT_EQ(e.version(), 7);
        EXPECT_STREQ(e.what(), "Unsupported compressor");
    }
}

} // namespace layers_test
