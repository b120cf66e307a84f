/*
 * Encrypts and decrypts catalog layers with a cryptor built anew for each call from the key and iv
 * texts the utility library returns, so this code holds no cryptor between calls.
 */
#include <tdr/pumpcatalog/catalog/file/encrypter.h>

#include <tdr/utility/cryptor.h>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

namespace {

utility::cryptor catalog_cryptor()
{
    const utility::catalog_key_texts texts = utility::get_catalog_key_texts();
    return utility::cryptor(texts.key, texts.iv);
}

} // namespace

std::string encrypter_v1::encrypt(std::string plain) const { return catalog_cryptor().encrypt(plain); }

std::string encrypter_v1::decrypt(std::string encrypted) const { return catalog_cryptor().decrypt(encrypted); }

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
