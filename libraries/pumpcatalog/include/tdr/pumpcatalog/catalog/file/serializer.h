#pragma once
// The inner layer of an archive catalog file, chosen by its version byte: the catalog as a
// Boost.Serialization XML archive (0) or text archive (2), saved through a pointer under the
// name "catalog" so that the archive records the root's class.

#include <tdr/pumpcatalog/archive/lookahead_input.h>

#include <boost/optional.hpp>

#include <memory>
#include <streambuf>
#include <string>

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;

namespace catalog {
namespace file {

// The identifying texts that a catalog's archive begins with.
struct catalog_header {
    std::string vendor;
    std::string version;
    std::string update_date;
};

class serializer {
public:
    virtual ~serializer() = default;
    virtual std::string save(const CPumpCatalog* catalog) const = 0;
    // Reads the archive from the input's position; the input bounds stored sizes (see
    // archive_input_extent).
    virtual std::unique_ptr<CPumpCatalog> load(std::streambuf& in) const = 0;
    std::unique_ptr<CPumpCatalog> load(std::string bytes) const;
    // The header read from the input's position without the rest, for lists of many catalogs;
    // none when this kind of archive cannot be read that way or the input does not begin as a
    // saved catalog's archive does.
    virtual boost::optional<catalog_header> read_header(lookahead_input& in) const;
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
    boost::optional<catalog_header> read_header(lookahead_input& in) const override;
};

extern template class boost_serializer<text_archive>;
extern template class boost_serializer<xml_archive>;

// The header of a text archive of a catalog no newer than this program reads.
boost::optional<catalog_header> read_text_archive_header(lookahead_input& in);

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
