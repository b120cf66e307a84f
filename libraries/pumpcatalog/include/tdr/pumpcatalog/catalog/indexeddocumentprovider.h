#pragma once
// Documents found through the document index of a catalog ("uf##index.*.txt", tab-separated):
// entries by language, pump type, speed and size, resolved against a document root that always
// lies inside the catalog's folder.

#include <tdr/pumpcatalog/catalog/document_provider.h>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/utility.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class CIniFile;

struct docInfo {
    std::string path; // complete (a web address, or empty) or relative to the document root
    std::string name; // caption
    std::uint32_t id = 0; // line of the index file after the header: orders a pump's documents

    bool operator==(const docInfo& o) const { return path == o.path && name == o.name && id == o.id; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& BOOST_SERIALIZATION_NVP(path);
        ar& BOOST_SERIALIZATION_NVP(name);
        ar& BOOST_SERIALIZATION_NVP(id);
    }
};

// Speed "*" is stored as 0 (every speed), "#" as this (the entry belongs to a pump type).
constexpr std::uint32_t type_document_speed = 4294967295u;

// type -> speed -> size -> entries in file order
using document_index = std::map<std::string, std::map<std::uint32_t, std::multimap<std::string, docInfo>>>;

class IndexedDocumentProvider : public DocumentProvider {
public:
    // caption -> (full path, id)
    using lookup_results = std::map<std::string, std::pair<std::string, std::uint32_t>>;

    IndexedDocumentProvider();
    // Web link and document folder from the "ONLINE" section of a legacy catalog's settings.
    explicit IndexedDocumentProvider(const std::shared_ptr<CIniFile>& settings);
    IndexedDocumentProvider(const IndexedDocumentProvider& other);
    IndexedDocumentProvider(IndexedDocumentProvider&& other);
    IndexedDocumentProvider& operator=(const IndexedDocumentProvider& other);
    IndexedDocumentProvider& operator=(IndexedDocumentProvider&& other) noexcept;
    ~IndexedDocumentProvider() override;

    // The document root takes no part: it only depends on where the catalog lies.
    bool equals(const DocumentProvider& other) const override;
    bool has_web_link() const override;
    DocumentLink catalog_web_link() const override;
    DocumentLink pump_details_link(const std::string& type, std::uint32_t speed, const std::string& size,
                                   const std::string& vendor_id, const std::string& impeller_id) const override;
    // The type's document whose caption sorts first, or an empty link.
    DocumentLink type_document(const std::string& language, const std::string& root_override,
                               const std::string& type) const override;
    std::unique_ptr<DocumentProvider> clone() const override;
    std::shared_ptr<document_factory> make_document_factory(const std::string& language) const override;
    // Roots the documents at the catalog's folder, or its document folder when that exists.
    void set_catalog_location(const std::string& catalog_file_path) override;

    // Finds the document index for a legacy catalog (in the document folder of the extra folder
    // or of the catalog's folder, then in the catalog's folder) and reads it. Index lines whose
    // relative path would leave the document root are skipped; a malformed speed throws
    // boost::bad_lexical_cast, a folder that cannot be listed std::filesystem::filesystem_error.
    void set_catalog_file(const std::string& catalog_file_path, const std::string& extra_folder);

    std::string document_root() const;
    const std::string& web_link() const;
    const std::string& subdir() const;
    const std::map<std::string, std::uint32_t>& column_order() const;
    const std::map<std::string, document_index>& language_index() const;

    // Adds the entries of one (type, speed, size) slot; a caption found again is replaced.
    void lookup(const std::string& language, const std::string& type, std::uint32_t speed, const std::string& size,
                lookup_results& results, const std::string& root_override) const;
    // The documents of a pump, the most specific entry of each caption, in index file order.
    std::vector<DocumentLink> find_documents(const std::string& language, const std::string& type,
                                             const std::string& size, std::uint32_t speed) const;

private:
    struct record;
    std::unique_ptr<record> data_;

    friend class boost::serialization::access;
    template <class Archive>
    void save(Archive& ar, const unsigned int) const;
    template <class Archive>
    void load(Archive& ar, const unsigned int version);
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        boost::serialization::split_member(ar, *this, version);
    }
};

// Documents of one pump, found through the provider's index for one language.
class indexed_document_factory : public document_factory {
public:
    indexed_document_factory(const IndexedDocumentProvider* provider, std::string language);
    void visit(const CPump& pump) override;
    std::vector<DocumentLink> documents() const override { return documents_; }
    void clear() override { documents_.clear(); }

private:
    const IndexedDocumentProvider* provider_;
    std::vector<DocumentLink> documents_;
    std::string language_;
};

// A pump's speed for its documents: its synchronous speed in whole rpm, 9999 when it has none.
std::uint32_t document_speed(const CPump& pump);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::IndexedDocumentProvider, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::docInfo, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::catalog::IndexedDocumentProvider,
                        "tdr::pump_catalog::catalog::IndexedDocumentProvider")
