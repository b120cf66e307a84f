/*
 * Checks the cryptor class, which turns a key text and an IV text into AES-GCM encryption with a
 * 16-byte tag behind the data. Round trips and known answers fix the output format, and changed,
 * shortened or wrongly keyed input must end in the exception of Crypto++ instead of a plain text.
 * The last tests cover how key bytes are taken from a SHA-1 digest, and the catalog key texts, a
 * setting shared by the whole process.
 */
#include "tdr/utility/cryptor.h"

#include "tdr/utility/error.h"

#include <cryptopp/filters.h>
#include <gtest/gtest.h>

#include <string>

namespace cryptor_test {

using tdr::utility::cryptor;

namespace {

const std::string key_text = "Vortano-Cat-K1";
const std::string iv_text = "Vortano-IV-01";

// Gives the message of a general_error from the constructor, or a marker if nothing was thrown. An
// exception of another type passes through and fails the calling test.
std::string thrown_text(const std::string& key, const std::string& iv)
{
    try {
        cryptor c(key, iv);
    } catch (const tdr::utility::general_error& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

} // namespace

TEST(Cryptor, RoundTripsAndAddsTheTag)
{
    const cryptor c(key_text, iv_text);
    // The explicit length 10 keeps the binary sample whole; without it the string would end at its
    // leading null byte and be empty.
    const std::string inputs[] = {"", "a", std::string("\0\x01\xff binary", 10), std::string(1000, 'q')};
    for (const auto& plain : inputs) {
        const std::string encrypted = c.encrypt(plain);
        EXPECT_EQ(encrypted.size(), plain.size() + 16) << plain.size();
        // A second object decrypts, so the result cannot depend on state left over from
        // encrypting.
        EXPECT_EQ(cryptor(key_text, iv_text).decrypt(encrypted), plain) << plain.size();
        // For an empty text both sides of the comparison would be empty and thus equal.
        if (!plain.empty()) {
            EXPECT_NE(encrypted.substr(0, plain.size()), plain);
        }
    }
}

static std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type matters: a negative char would give a negative index into digits. The high
    // half comes first, so 0x2e becomes "2e".
    for (unsigned char b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
}

TEST(Cryptor, MatchesAesGcmWithSha1DerivedKeyAndSixteenByteIv)
{
    // Known answers from an independent AES-GCM implementation with the same key and IV.
    const cryptor c(key_text, iv_text);
    // 50 digits are 25 bytes: 9 of encrypted text, then the 16 of the tag. A change of key
    // derivation or IV length would still pass the round trip but not this.
    EXPECT_EQ(hex(c.encrypt("pump data")), "32bff83a53fba587ed7d3eace3bc183114318ca1b45ac464a9");
    EXPECT_EQ(hex(c.encrypt("")), "2e3bdad05ac9b0215ab578c53ccd7603");
}

TEST(Cryptor, SameTextsGiveTheSameOutput)
{
    EXPECT_EQ(cryptor(key_text, iv_text).encrypt("pump data"), cryptor(key_text, iv_text).encrypt("pump data"));
    EXPECT_NE(cryptor(key_text, iv_text).encrypt("pump data"), cryptor(key_text, "other iv").encrypt("pump data"));
}

TEST(Cryptor, RejectsAnyChangedBitOrOtherKeyMaterial)
{
    const cryptor c(key_text, iv_text);
    const std::string encrypted = c.encrypt("catalog payload");
    // Runs over all 31 bytes, 15 of encrypted text and 16 of tag, and flips the lowest bit of one
    // at a time.
    for (std::size_t i = 0; i < encrypted.size(); ++i) {
        std::string changed = encrypted;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_THROW(c.decrypt(changed), CryptoPP::HashVerificationFilter::HashVerificationFailed) << "byte " << i;
    }
    EXPECT_THROW(cryptor("other key", iv_text).decrypt(encrypted), CryptoPP::HashVerificationFilter::HashVerificationFailed);
    EXPECT_THROW(cryptor(key_text, "other iv").decrypt(encrypted), CryptoPP::HashVerificationFilter::HashVerificationFailed);
}

TEST(Cryptor, InputShorterThanTheTagFails)
{
    const cryptor c(key_text, iv_text);
    // With an empty text the output is the tag alone, so 15 bytes are one too few and all 16
    // decrypt to an empty text.
    const std::string tag = c.encrypt("");
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{15}})
        EXPECT_THROW(c.decrypt(tag.substr(0, n)), CryptoPP::HashVerificationFilter::HashVerificationFailed) << n;
    EXPECT_EQ(c.decrypt(tag), "");
}

TEST(Cryptor, KeyTextsMustNotBeEmpty)
{
    EXPECT_EQ(thrown_text("", iv_text), "cryptor::load_key_from_byte() key must be at least one byte in length.");
    // The IV text goes through the same check as the key text, so its message speaks of a key too.
    EXPECT_EQ(thrown_text(key_text, ""), "cryptor::load_key_from_byte() key must be at least one byte in length.");
    // The size of the vector says how many key bytes are wanted, so an empty one is refused even
    // with a good text.
    std::vector<unsigned char> unsized;
    try {
        cryptor::load_key_from_byte(unsized, "text");
        FAIL();
    } catch (const tdr::utility::general_error& e) {
        EXPECT_STREQ(e.what(), "cryptor::load_key_from_byte() key must be pre-sized to desired length.");
    }
}

TEST(Cryptor, KeyIsTheStartOfTheSha1Digest)
{
    // SHA-1("abc") = a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d
    std::vector<unsigned char> key(20);
    cryptor::load_key_from_byte(key, "abc");
    const unsigned char expected[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                                        0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    EXPECT_EQ(key, std::vector<unsigned char>(expected, expected + 20));
    // A shorter vector gets the front of the digest: 4 bytes give a9 99 3e 36.
    std::vector<unsigned char> short_key(4);
    cryptor::load_key_from_byte(short_key, "abc");
    EXPECT_EQ(short_key, std::vector<unsigned char>(expected, expected + 4));
}

TEST(Cryptor, CatalogKeyTextsAreASettingWithDefaults)
{
    const auto defaults = tdr::utility::get_catalog_key_texts();
    EXPECT_EQ(defaults.key.size(), 14u);
    EXPECT_EQ(defaults.iv.size(), 13u);
    tdr::utility::set_catalog_key_texts({"another key 14", "another iv 13"});
    EXPECT_EQ(tdr::utility::get_catalog_key_texts().key, "another key 14");
    // Puts the defaults back, since later tests in the same process would otherwise get the texts
    // set above.
    tdr::utility::set_catalog_key_texts(defaults);
}

} // namespace cryptor_test
