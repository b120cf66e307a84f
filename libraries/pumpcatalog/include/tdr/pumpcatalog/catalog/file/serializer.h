#pragma once
// The inner layer of an archive catalog file, chosen by its version byte: the catalog as a
// Boost.Serialization XML archive (0) or text archive (2), saved through a pointer under the
// name "catalog" so that the archive records the root's class.

#include <memory>
#include <streambuf>
#include <string>

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;

namespace catalog {
namespace file {

class serializer {
public:
    virtual ~serializer() = default;
    virtual std::string save(const CPumpCatalog* catalog) const = 0;
    // Reads the archive from the input's position; the input bounds stored sizes (see
    // archive_input_extent).
    virtual std::unique_ptr<CPumpCatalog> load(std::streambuf& in) const = 0;
    std::unique_ptr<CPumpCatalog> load(std::string bytes) const;
};

// Select the archive kind of boost_serializer.
struct text_archive {};
struct xml_archive {};

template <class Archive>
class boost_serializer : public serializer {
public:
    std::string save(const CPumpCatalog* catalog) const override;
    // Archive errors come as boost::archive::archive_exception.
    std::unique_ptr<CPumpCatalog> load(std::streambuf& in) const override;
    using serializer::load;
};

extern template class boost_serializer<text_archive>;
extern template class boost_serializer<xml_archive>;

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
