/*
 * Builds catalog files byte by byte in memory and checks which load and how the others are
 * refused. After a four-byte mark come a file version and an encrypter version; decrypting exposes
 * the compressor version, decompressing exposes the serializer version, and the archive follows.
 * The tests feed such bytes to the reader of a chosen generation, or save a small catalog and peel
 * the result layer by layer. Since refusals follow this reading order, an input must be valid up
 * to the point it damages.
 */
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/utility/testing/scratch_folder.h>

#include <boost/archive/archive_exception.hpp>
#include <cryptopp/filters.h>
#include <gtest/gtest.h>

#include <sstream>

namespace catalog_file_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog::file;

namespace {

const std::string magic = "\xAC\xAC\xAC\xAC";

std::unique_ptr<CPumpCatalog> load_bytes(const std::string& bytes, unsigned char generation = 2)
{
    std::istringstream in(bytes);
    return catalog_file_factory::make(generation)->load(in);
}

std::string save_bytes(const CPumpCatalog& catalog, unsigned char generation = 2)
{
    std::ostringstream out;
    catalog_file_factory::make(generation)->save(catalog, out);
    return out.str();
}

CPumpCatalog small_catalog()
{
    CPumpCatalog catalog;
    catalog.file_name = "SMALL.PMP";
    catalog.catalog_vendor = "Vendor";
    catalog.catalog_version = "3";
    return catalog;
}

// The load must throw an Exception, or a type derived from it, with exactly this text. The default
// version of -1 skips the version check and leaves 0 usable as a real version. The handler for
// Exception stands before the one for std::exception, which would otherwise take the refusal
// first.
template <class Exception>
void expect_refusal(const std::string& bytes, const std::string& text, int version = -1)
{
    try {
        load_bytes(bytes);
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), text);
        if (version >= 0) {
            const auto* v = dynamic_cast<const unsupported_version*>(&e);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->version(), version);
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other refusal: " << typeid(e).name() << " " << e.what();
    }
}

} // namespace

TEST(ArchiveCatalogFile, RefusesEachDamageInTheOrderTheHeadIsRead)
{
    const std::string corrupt = "Corrupt data header, can't read record version: ";
    // A NUL has to be built with a count: the literal "\0" would convert to an empty string and
    // add no byte.
    const std::string z(1, '\0');
    SCOPED_TRACE("magic");
    expect_refusal<std::invalid_argument>("", "Invalid file format.");
    expect_refusal<std::invalid_argument>("\xAC\xAC\xAC", "Invalid file format.");
    expect_refusal<std::invalid_argument>(std::string("\xAC\xAC\xAC\0\0\0\0\x02", 8), "Invalid file format.");
    expect_refusal<std::invalid_argument>("\xAB\xAB\xAC\xAC", "Invalid file format.");
    SCOPED_TRACE("file version");
    expect_refusal<std::domain_error>(magic, corrupt);
    // The three zeros after the bad version are valid layer versions, so only the file version can
    // be at fault here.
    expect_refusal<unsupported_version>(magic + "\x01" + z + z + z, "Unsupported file version", 1);
    SCOPED_TRACE("layers");
    expect_refusal<std::domain_error>(magic + z, corrupt);
    expect_refusal<unsupported_encrypter_version>(magic + z + "\x02" + z + z, "Unsupported encrypter", 2);
    expect_refusal<std::domain_error>(magic + z + z, corrupt);
    expect_refusal<unsupported_compressor_version>(magic + z + z + "\x05" + z, "Unsupported compressor", 5);
    expect_refusal<std::domain_error>(magic + z + z + z, corrupt);
    expect_refusal<unsupported_serializer_version>(magic + z + z + z + "\x01", "Unsupported serializer", 1);
    // Decryption comes before the inner versions are looked at.
    try {
        // Sixteen bytes are enough for a tag over an empty ciphertext, and the tag does not match.
        // Were the 5 read as a compressor version first, the refusal would be
        // unsupported_compressor_version.
        load_bytes(magic + z + "\x01" + std::string(16, '\x05'));
        ADD_FAILURE() << "loaded";
    } catch (const CryptoPP::HashVerificationFilter::HashVerificationFailed&) {
    }
    EXPECT_THROW(load_bytes(magic + z + z + z + "\x02" + "22 serialization::archive 15 junk"),
                 boost::archive::archive_exception);
    EXPECT_THROW(load_bytes(magic + z + z + z + z + "not an archive"), boost::archive::archive_exception);
}

TEST(ArchiveCatalogFile, ReadsTheUnencryptedAndUncompressedLayerCombinations)
{
    const CPumpCatalog original = small_catalog();
    const std::string z(1, '\0');
    const std::string xml = boost_serializer<tdr::pump_catalog::catalog::file::xml_archive>().save(&original);
    const std::string text = boost_serializer<text_archive>().save(&original);
    ASSERT_EQ(xml.find("<catalog class_id=\"0\""), xml.find("<catalog"));
    ASSERT_EQ(text.compare(0, 28, "22 serialization::archive 15"), 0);

    // 0/0/0: an XML archive in plain sight; 0/0/2: a text archive.
    for (const std::string& file : {magic + z + z + z + z + xml, magic + z + z + z + "\x02" + text}) {
        const auto loaded = load_bytes(file);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(*loaded == original);
        // The file version byte in both inputs is 0, so the format reported is not that byte.
        EXPECT_EQ(loaded->get_file_format(), 2);
    }
    // The oldest container knows the XML archive only.
    EXPECT_TRUE(*load_bytes(magic + z + z + z + z + xml, 0) == original);
    EXPECT_THROW(load_bytes(magic + z + z + z + "\x02" + text, 0), unsupported_serializer_version);
}

TEST(ArchiveCatalogFile, CurrentGenerationWritesEncryptedCompressedText)
{
    const CPumpCatalog original = small_catalog();
    const std::string file = save_bytes(original);
    // Six clear bytes, the mark and two versions, then at least one byte besides the 16-byte tag.
    ASSERT_GT(file.size(), 6u + 16u);
    EXPECT_EQ(file.substr(0, 6), magic + std::string("\0\x01", 2));
    std::string layer2 = encrypter_v1().decrypt(file.substr(6));
    ASSERT_FALSE(layer2.empty());
    EXPECT_EQ(layer2[0], '\x01');
    const std::string layer3 = compressor_v1().decompress(layer2.substr(1));
    // One version byte and 28 characters of archive header make 29. The literal is split because a
    // hex escape takes in all hex digits after it, so the 22 would join the \x02.
    EXPECT_EQ(layer3.substr(0, 29), "\x02" "22 serialization::archive 15");
    EXPECT_NE(layer3.find("SMALL.PMP"), std::string::npos);
    EXPECT_TRUE(*load_bytes(file) == original);

    // Offsets 4 to 7 hold the file, encrypter, compressor and serializer versions, all in the
    // clear without encryption or compression.
    EXPECT_EQ(save_bytes(original, 0).substr(0, 8), magic + std::string(4, '\0'));
    EXPECT_TRUE(*load_bytes(save_bytes(original, 1)) == original);
}

TEST(ArchiveCatalogFile, AnyChangedByteOfAnEncryptedFileIsRejected)
{
    const std::string file = save_bytes(small_catalog());
    // Starts at 6 because the bytes before it are read before decryption and lead to other
    // refusals.
    for (std::size_t i = 6; i < file.size(); ++i) {
        std::string damaged = file;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x20);
        EXPECT_THROW(load_bytes(damaged), CryptoPP::HashVerificationFilter::HashVerificationFailed) << "byte " << i;
    }
}

TEST(ArchiveCatalogFile, FactoryKnowsThreeGenerations)
{
    try {
        catalog_file_factory::make(3);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid catalog_file version requested: 3");
    }
    std::string layer;
    EXPECT_THROW(take_layer_version(layer), std::domain_error);
    layer = "\x07rest";
    // The version byte is removed from the string passed in, leaving the layer's content.
    EXPECT_EQ(take_layer_version(layer), 7);
    EXPECT_EQ(layer, "rest");
}

} // namespace catalog_file_test
