#pragma once
// Documents of a catalog: files beside it or web addresses, each under a caption, for a pump,
// for a pump type, for the whole catalog, and the online pump-details page.

#include <tdr/pumpcatalog/visitor.h>

#include <boost/serialization/access.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {

class CPump;

namespace catalog {

struct DocumentLink {
    std::string path; // file path or web address
    std::string name; // caption

    // True for a web address or an existing file or folder (paths of more than 4 characters).
    bool is_available() const;

    bool operator==(const DocumentLink& other) const { return path == other.path && name == other.name; }
    bool operator!=(const DocumentLink& other) const { return !(*this == other); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& BOOST_SERIALIZATION_NVP(path);
        ar& BOOST_SERIALIZATION_NVP(name);
    }
};

// Visits a pump and keeps the documents found for it.
class document_factory : public utility::visitor, public utility::visitor_of<const CPump> {
public:
    void visit(const CPump& pump) override = 0;
    virtual std::vector<DocumentLink> documents() const = 0;
    virtual void clear() = 0;
};

class DocumentProvider {
public:
    virtual bool equals(const DocumentProvider& other) const = 0;
    virtual ~DocumentProvider() = default;
    virtual bool has_web_link() const { return false; }
    virtual DocumentLink catalog_web_link() const { return DocumentLink(); }
    virtual DocumentLink pump_details_link(const std::string& type, std::uint32_t speed, const std::string& size,
                                           const std::string& vendor_id, const std::string& impeller_id) const
    {
        return DocumentLink();
    }
    virtual DocumentLink type_document(const std::string& language, const std::string& root_override,
                                       const std::string& type) const
    {
        return DocumentLink();
    }
    virtual std::unique_ptr<DocumentProvider> clone() const = 0;
    // The factory keeps a pointer to this provider and must not outlive it.
    virtual std::shared_ptr<document_factory> make_document_factory(const std::string& language) const = 0;
    // Told where an archive catalog was opened from.
    virtual void set_catalog_location(const std::string& catalog_file_path) {}

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::catalog::DocumentProvider)
BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::DocumentProvider, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::DocumentLink, 0)
