/*
 * Encrypts and decrypts byte strings with AES in GCM mode, under a key and an IV that the
 * constructor derives from two texts. The encrypted form is the ciphertext followed by its tag,
 * and decrypt gives a text back only when that tag fits. The file also holds the process-wide
 * catalog key texts, read and replaced as a pair under one lock.
 */
#include "tdr/utility/cryptor.h"

#include "tdr/utility/error.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <mutex>

namespace tdr {
namespace utility {

namespace {

const auto* bytes(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

// Guards key_texts, so that no reader gets half of one setting and half of another.
std::mutex key_texts_lock;
// Defaults of the setting; a deployment may set others before the first catalog is read.
catalog_key_texts key_texts{"Vortano-Cat-K1", "Vortano-IV-01"};

} // namespace

// Both vectors get their size first, because load_key_from_byte fills as many bytes as it finds;
// 16 key bytes select AES-128.
cryptor::cryptor(const std::string& key_text, const std::string& iv_text) : key_(16), iv_(16)
{
    load_key_from_byte(key_, key_text);
    load_key_from_byte(iv_, iv_text);
}

// Takes the leading bytes of the text's SHA-1 digest: of its 20 bytes a 16-byte key keeps the
// first 16.
void cryptor::load_key_from_byte(std::vector<unsigned char>& key, const std::string& text)
{
    if (text.empty()) throw general_error("cryptor::load_key_from_byte() key must be at least one byte in length.");
    if (key.empty()) throw general_error("cryptor::load_key_from_byte() key must be pre-sized to desired length.");
    CryptoPP::byte digest[CryptoPP::SHA1::DIGESTSIZE];
    if (key.size() > sizeof digest)
        throw general_error("cryptor::load_key_from_byte() key must not be longer than the digest.");
    CryptoPP::SHA1().CalculateDigest(digest, bytes(text), text.size());
    std::copy(digest, digest + key.size(), key.begin());
}

std::string cryptor::encrypt(const std::string& plain) const
{
    CryptoPP::GCM<CryptoPP::AES>::Encryption cipher;
    cipher.SetKeyWithIV(key_.data(), key_.size(), iv_.data(), iv_.size());
    std::string encrypted;
    // The filter owns the sink and deletes it; encrypted must outlive the filter.
    CryptoPP::AuthenticatedEncryptionFilter filter(cipher, new CryptoPP::StringSink(encrypted), false,
                                                   static_cast<int>(tag_size));
    filter.Put(bytes(plain), plain.size());
    filter.MessageEnd();
    return encrypted;
}

std::string cryptor::decrypt(const std::string& encrypted) const
{
    // The filter would compare a shorter tag over its own length only.
    if (encrypted.size() < tag_size) throw CryptoPP::HashVerificationFilter::HashVerificationFailed();
    CryptoPP::GCM<CryptoPP::AES>::Decryption cipher;
    cipher.SetKeyWithIV(key_.data(), key_.size(), iv_.data(), iv_.size());
    std::string plain;
    CryptoPP::AuthenticatedDecryptionFilter filter(
        cipher, new CryptoPP::StringSink(plain),
        CryptoPP::AuthenticatedDecryptionFilter::MAC_AT_END | CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION,
        static_cast<int>(tag_size));
    filter.Put(bytes(encrypted), encrypted.size());
    // The tag is compared here, and a mismatch throws, so plain never reaches the caller
    // unverified.
    filter.MessageEnd();
    return plain;
}

catalog_key_texts get_catalog_key_texts()
{
    std::lock_guard<std::mutex> guard(key_texts_lock);
    return key_texts;
}

// Cryptors already built keep the keys they derived.
void set_catalog_key_texts(const catalog_key_texts& texts)
{
    std::lock_guard<std::mutex> guard(key_texts_lock);
    key_texts = texts;
}

} // namespace utility
} // namespace tdr
