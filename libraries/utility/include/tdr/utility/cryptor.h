#pragma once
// Authenticated AES (GCM) encryption of byte strings, for the encrypted catalog layer.
// An encrypted string is the ciphertext followed by the 16-byte tag: no header, no IV (the IV
// is fixed by the IV text).

#include <cstddef>
#include <string>
#include <vector>

namespace tdr {
namespace utility {

class cryptor {
public:
    // Key and IV are the first 16 bytes of the SHA-1 digests of the two texts; an empty text
    // throws general_error.
    cryptor(const std::string& key_text, const std::string& iv_text);

    std::string encrypt(const std::string& plain) const;
    // Throws the crypto library's CryptoPP::HashVerificationFilter::HashVerificationFailed when
    // the tag does not verify or the input is shorter than the tag.
    std::string decrypt(const std::string& encrypted) const;

    // Fills `key`, already sized (1 to 20 bytes), with the start of the SHA-1 digest of `text`.
    static void load_key_from_byte(std::vector<unsigned char>& key, const std::string& text);

    static constexpr std::size_t tag_size = 16;

private:
    std::vector<unsigned char> key_;
    std::vector<unsigned char> iv_;
};

// The key and IV texts of the encrypted catalog layer: one setting, held alike by every
// program that writes or reads archive catalogs.
struct catalog_key_texts {
    std::string key;
    std::string iv;
};
catalog_key_texts get_catalog_key_texts();
void set_catalog_key_texts(const catalog_key_texts& texts);

} // namespace utility
} // namespace tdr
