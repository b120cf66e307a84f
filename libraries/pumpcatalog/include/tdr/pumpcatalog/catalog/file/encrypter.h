#pragma once
// The outer layer of an archive catalog file, chosen by its version byte: the bytes as they
// stand (0) or authenticated AES-GCM (1).

#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

class encrypter {
public:
    virtual ~encrypter() = default;
    virtual std::string encrypt(std::string plain) const = 0;
    virtual std::string decrypt(std::string encrypted) const = 0;
};

class null_encrypter : public encrypter {
public:
    std::string encrypt(std::string plain) const override { return plain; }
    std::string decrypt(std::string encrypted) const override { return encrypted; }
};

// Key and IV come from the catalog key texts setting (utility/cryptor.h), the same in every
// program that reads or writes catalogs. The IV is fixed for every file, so under GCM this
// layer hides a catalog from casual reading and detects damage (any changed byte fails the
// tag), but anyone holding the program can decrypt or forge catalogs.
class encrypter_v1 : public encrypter {
public:
    std::string encrypt(std::string plain) const override;
    // Throws the cipher library's HashVerificationFailed when the tag does not verify.
    std::string decrypt(std::string encrypted) const override;
};

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
