/*
 * Finds the documents that belong to a pump by reading a tab-separated index file near the catalog
 * and looking its rows up by language, type, speed and size. Settings or an archive supply the web
 * link and document folder; set_catalog_file then locates and parses the index and fixes the root
 * for relative paths. Lookups run from general to specific rows, so a specific row replaces a
 * general one of the same menu name. All state sits in one record behind data_, which copies,
 * moves and loading replace as a unit. A factory hands each visited pump to the provider.
 */
#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/ini_file.h>
#include <tdr/pumpcatalog/catalog/pumplistdocumentprovider.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/text_utils.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/serialization/split_member.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

// Both export keys are implemented here: every catalog makes an indexed provider, so this
// object file is always linked, and the list provider's key cannot be dropped with it.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::catalog::IndexedDocumentProvider)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::catalog::PumpListDocumentProvider)

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace fs = std::filesystem;

namespace {

// A longer line ends the reading of an index, and a file beyond 16 MiB (16777216 bytes) is cut to
// that size before it is split.
constexpr std::size_t max_index_line = 2047;
constexpr std::size_t max_index_file = 16u << 20;

std::string lower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Relative, without a drive, a root or a ".." step: such a path stays inside its folder.
bool stays_inside(const std::string& relative)
{
    // A colon is refused at any position, so neither a drive nor a web address passes as a
    // relative path.
    if (relative.find(':') != std::string::npos) return false;
    if (!relative.empty() && (relative[0] == '\\' || relative[0] == '/')) return false;
    std::size_t start = 0;
    // Each step is compared whole: "docs\..\x" is refused at its second step, while "a..b" passes.
    // An empty path passes too.
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find_first_of("\\/", start), relative.size());
        if (relative.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool is_folder(const std::string& path) { return !path.empty() && fs::is_directory(fs::path(path)); }

std::string join(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

std::string folder_of(const std::string& file_path) { return fs::path(file_path).parent_path().string(); }

// An entry's path needs no root when it is a web address or a leading part of "web" (empty too).
bool is_complete(const std::string& path)
{
    return (path.size() <= 3 && lower(path) == std::string("web").substr(0, path.size())) || IsWebAddress(path);
}

// Case is ignored and the dot may serve both tests, so "UF##Index.txt" is the shortest match. The
// prefix test runs first and ensures that the name is long enough for the suffix test.
bool is_index_file_name(const std::string& name)
{
    const std::string n = lower(name);
    return n.compare(0, 10, "uf##index.") == 0 && n.compare(n.size() - 4, 4, ".txt") == 0;
}

// Fields split at tabs, empty ones dropped.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // "a\t\tb" gives the two fields "a" and "b", so positions count filled fields alone, in the
    // header as well as in the rows.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find('\t', start), line.size());
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// Maps "*" to 0, the speed under which find_documents seeks rows valid for any speed, and "#" to
// the value type_document asks for. Other text must be all digits and fit 32 bits, or a
// bad_lexical_cast is thrown, which read_index does not catch.
std::uint32_t speed_of(const std::string& field)
{
    if (field == "*") return 0;
    if (field == "#") return type_document_speed;
    if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw boost::bad_lexical_cast(typeid(std::string), typeid(std::uint32_t));
    return boost::lexical_cast<std::uint32_t>(field);
}

std::string without_markers(const std::string& text) { return utility::substitute_markers(text, {""}, true, false); }

} // namespace

// Everything a provider knows. Keeping it in one object lets moves swap it and lets load build a
// new one aside before replacing the old.
struct IndexedDocumentProvider::record {
    std::string web_link;
    std::string catalog_filename;
    std::string documentRoot;
    std::string subdir;
    // Lower-case heading to field position, counted from 0.
    std::map<std::string, std::uint32_t> column_order;
    // Language first, then type, speed and size. The empty language holds rows without a language
    // field and is the fallback of lookup.
    std::map<std::string, document_index> language_index;

    bool read_index(const std::string& path);
};

// Lines end at CR, LF or both. Reading stops at a line longer than an index line may be,
// keeping the entries read so far.
bool IndexedDocumentProvider::record::read_index(const std::string& path)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    // Only a file that cannot be opened counts as a failure; an empty one is a valid index without
    // entries.
    if (!in) return false;
    std::string text;
    text.assign(std::istreambuf_iterator<char>(in.rdbuf()), std::istreambuf_iterator<char>());
    if (text.size() > max_index_file) text.resize(max_index_file);

    std::vector<std::string> lines;
    // Blank lines are kept, since row numbers depend on them: "a\r\n\r\nb" gives "a", "" and "b".
    // A line end at the very end of the text adds no further line.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end - start > max_index_line) {
            utility::log_error("Document index line too long, reading stops: " + path, __FILE__, __LINE__);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    if (lines.empty()) return true;

    const std::vector<std::string> names = fields_of(lines[0]);
    // When a heading occurs twice, the later position replaces the earlier.
    for (std::uint32_t i = 0; i < names.size(); ++i) column_order[lower(names[i])] = i;
    // A heading the file lacks is entered with position 0, so its value is taken from the first
    // field, and the entry stays in column_order.
    auto column = [this](const char* name) { return column_order.emplace(name, 0).first->second; };
    const std::uint32_t type_at = column("type"), speed_at = column("speed"), size_at = column("size"),
                        document_at = column("document"), path_at = column("path"), menu_at = column("menu");

    // Rows are numbered from 0 after the header, and skipped rows use up their number too, so ids
    // follow the order of the file.
    for (std::uint32_t line = 0; line + 1 < lines.size(); ++line) {
        const std::vector<std::string> f = fields_of(lines[line + 1]);
        if (f.size() < 6) continue;
        const std::uint32_t widest = std::max({type_at, speed_at, size_at, document_at, path_at, menu_at});
        // A row shorter than the header's columns is skipped rather than read past its end.
        if (widest >= f.size()) continue;
        std::string language;
        // The language is looked for only in rows of seven or more fields; a row of six goes under
        // the empty language.
        if (f.size() >= 7) {
            const std::uint32_t lang_at = column("lang_code");
            if (lang_at >= f.size()) continue;
            language = f[lang_at];
        }
        const std::string& document = f[document_at];
        const std::string& folder = f[path_at];
        docInfo info;
        // The folder field "pdf" with document "a.pdf" gives "pdf\a.pdf". With "web" as the
        // folder, or a web address as the document, the document field is the whole path.
        const bool alone = (folder.size() <= 3 && lower(folder) == std::string("web").substr(0, folder.size())) ||
                           IsWebAddress(document);
        info.path = alone ? document : join(folder, document);
        // Checked after joining, so a ".." step is caught whether it came from the folder or the
        // document field.
        if (!is_complete(info.path) && !stays_inside(info.path)) {
            utility::log_error("Document index entry leaves the document folder: " + info.path, __FILE__, __LINE__);
            continue;
        }
        info.name = f[menu_at];
        info.id = line;
        language_index[language][f[type_at]][speed_of(f[speed_at])].emplace(f[size_at], std::move(info));
    }
    return true;
}

IndexedDocumentProvider::IndexedDocumentProvider() : data_(new record) {}

// Takes the web link and document folder from the settings. Null settings leave an empty record;
// the index itself is read later, by set_catalog_file.
IndexedDocumentProvider::IndexedDocumentProvider(const std::shared_ptr<CIniFile>& settings) : data_(new record)
{
    if (!settings) return;
    data_->web_link = settings->GetValue("ONLINE", "Web", "");
    std::string subdir = without_markers(settings->GetString("ONLINE", "Main"));
    // "docs\main.pdf" becomes "docs", and "docs" has nothing to cut. A text that ends in its
    // separator is left whole.
    const std::size_t cut = subdir.find_last_of("\\/");
    // A document path names its folder; a bare name is the folder itself.
    if (cut != std::string::npos && cut + 1 < subdir.size()) subdir.erase(cut);
    // A folder named outright takes precedence over the one derived above.
    const std::string named = settings->GetString("ONLINE", "Subdir");
    if (!named.empty()) subdir = named;
    // The test comes after both sources were considered, so it covers whichever won. A refused
    // folder is cleared, which leaves the catalog's own folder as the place to look.
    if (!stays_inside(subdir)) {
        utility::log_error("Catalog document folder must lie inside the catalog's folder: " + subdir, __FILE__,
                           __LINE__);
        subdir.clear();
    }
    data_->subdir = subdir;
}

IndexedDocumentProvider::IndexedDocumentProvider(const IndexedDocumentProvider& other)
    : data_(new record(*other.data_))
{
}

// Swaps with a new empty record, so the moved-from provider still has one; the methods use data_
// without a null test.
IndexedDocumentProvider::IndexedDocumentProvider(IndexedDocumentProvider&& other) : data_(new record)
{
    data_.swap(other.data_);
}

IndexedDocumentProvider& IndexedDocumentProvider::operator=(const IndexedDocumentProvider& other)
{
    if (this != &other) *data_ = *other.data_;
    return *this;
}

// The source receives this object's former record rather than an empty one.
IndexedDocumentProvider& IndexedDocumentProvider::operator=(IndexedDocumentProvider&& other) noexcept
{
    if (this == &other) {
        utility::log_error("IndexedDocumentProvider object already equal to target for move assignment",
                           "indexeddocumentprovider", __LINE__);
        return *this;
    }
    data_.swap(other.data_);
    return *this;
}

IndexedDocumentProvider::~IndexedDocumentProvider() = default;

// Requires the same dynamic type, so a derived provider does not equal a plain one. The document
// root is left out of the comparison, as it follows from where the catalog lies.
bool IndexedDocumentProvider::equals(const DocumentProvider& other) const
{
    if (&other == this) return true;
    const auto* o = dynamic_cast<const IndexedDocumentProvider*>(&other);
    if (!o || typeid(*o) != typeid(*this)) return false;
    const record& a = *data_;
    const record& b = *o->data_;
    return a.web_link == b.web_link && a.catalog_filename == b.catalog_filename && a.subdir == b.subdir &&
           a.column_order == b.column_order && a.language_index == b.language_index;
}

bool IndexedDocumentProvider::has_web_link() const { return !data_->web_link.empty(); }

DocumentLink IndexedDocumentProvider::catalog_web_link() const { return DocumentLink{data_->web_link, "Pump Details"}; }

DocumentLink IndexedDocumentProvider::pump_details_link(const std::string& type, std::uint32_t speed,
                                                         const std::string& size, const std::string& vendor_id,
                                                         const std::string& impeller_id) const
{
    const std::size_t longest = std::max({type.size(), size.size(), vendor_id.size(), impeller_id.size()});
    // Every byte may become three.
    std::vector<char> buffer(3 * longest + 1);
    auto encoded = [&buffer](const std::string& text) {
        UrlEncode(text.c_str(), buffer.data(), buffer.size());
        return std::string(buffer.data());
    };
    DocumentLink link;
    link.path = data_->web_link + "?PTY=" + encoded(type) + "&PSS=" + std::to_string(speed) + "&PSZ=" + encoded(size) +
                "&PID=" + encoded(vendor_id) + "&PII=" + encoded(impeller_id);
    link.name = "Pump Details";
    return link;
}

// Finds the document of a type as a whole, from rows whose speed and size fields are both "#".
// Returns an empty link if there is none, and a single link even when several rows match.
DocumentLink IndexedDocumentProvider::type_document(const std::string& language, const std::string& root_override,
                                                    const std::string& type) const
{
    lookup_results results;
    lookup(language, type, type_document_speed, "#", results, root_override);
    if (results.empty()) return DocumentLink();
    return DocumentLink{results.begin()->second.first, results.begin()->first};
}

std::unique_ptr<DocumentProvider> IndexedDocumentProvider::clone() const
{
    return std::make_unique<IndexedDocumentProvider>(*this);
}

std::shared_ptr<document_factory> IndexedDocumentProvider::make_document_factory(const std::string& language) const
{
    // The factory keeps a plain pointer to this provider, which must outlive it.
    return std::make_shared<indexed_document_factory>(this, language);
}

// Sets only the root for relative paths and leaves the index as it is, whereas set_catalog_file
// also reads the index anew. The subfolder is used only when it exists on disk.
void IndexedDocumentProvider::set_catalog_location(const std::string& catalog_file_path)
{
    const std::string folder = folder_of(catalog_file_path);
    if (!data_->subdir.empty() && stays_inside(data_->subdir) && is_folder(join(folder, data_->subdir)))
        data_->documentRoot = join(folder, data_->subdir);
    else
        // A root read from the archive names a folder on the maker's computer.
        data_->documentRoot = folder;
}

// Searches for the index in the subfolder under extra_folder, then in the subfolder beside the
// catalog, then in the catalog's folder. The first matching file found decides both index and
// root.
void IndexedDocumentProvider::set_catalog_file(const std::string& catalog_file_path, const std::string& extra_folder)
{
    record& d = *data_;
    d.catalog_filename = catalog_file_path;
    // Cleared before the search, so entries of a previous catalog do not survive when no index is
    // found. The root keeps its value in that case.
    d.language_index.clear();
    const std::string folder = folder_of(catalog_file_path);
    const std::string& sub = d.subdir;
    std::vector<std::pair<std::string, std::string>> candidates; // folder to search, root
    if (!extra_folder.empty() && !sub.empty()) candidates.emplace_back(join(extra_folder, sub), join(extra_folder, sub));
    if (!sub.empty()) candidates.emplace_back(join(folder, sub), join(folder, sub));
    std::string root = folder; // documents stay inside the catalog's folder
    // An index lying directly beside the catalog may still describe documents in the subfolder, so
    // an existing subfolder becomes the root for this last candidate, the extra one first.
    if (!sub.empty() && !extra_folder.empty() && is_folder(join(extra_folder, sub)))
        root = join(extra_folder, sub);
    else if (!sub.empty() && is_folder(join(folder, sub)))
        root = join(folder, sub);
    candidates.emplace_back(folder, root);

    for (const auto& candidate : candidates) {
        if (!is_folder(candidate.first)) continue;
        // Directory order is unspecified, so with several matching names in one folder, which of
        // them is read is not fixed.
        for (const auto& entry : fs::directory_iterator(fs::path(candidate.first))) {
            if (!is_index_file_name(entry.path().filename().string())) continue;
            d.documentRoot = candidate.second;
            // The search ends here even if reading failed; later candidates are not tried.
            if (!d.read_index(entry.path().string()))
                utility::log_error("Document index could not be read: " + entry.path().string(), __FILE__, __LINE__);
            return;
        }
    }
}

std::string IndexedDocumentProvider::document_root() const { return data_->documentRoot; }

const std::string& IndexedDocumentProvider::web_link() const { return data_->web_link; }

const std::string& IndexedDocumentProvider::subdir() const { return data_->subdir; }

const std::map<std::string, std::uint32_t>& IndexedDocumentProvider::column_order() const
{
    return data_->column_order;
}

const std::map<std::string, document_index>& IndexedDocumentProvider::language_index() const
{
    return data_->language_index;
}

// Adds the rows stored under exactly this language, type, speed and size to results, keyed by menu
// name. Wildcards are not interpreted here; find_documents passes them as ordinary keys. A missing
// level simply adds nothing.
void IndexedDocumentProvider::lookup(const std::string& language, const std::string& type, std::uint32_t speed,
                                     const std::string& size, lookup_results& results,
                                     const std::string& root_override) const
{
    const auto& languages = data_->language_index;
    auto index = languages.find(language);
    // A five-character language such as "de_DE" falls back to "de", and then to the empty
    // language. Once a language is found there is no further fallback, even if it lacks the type.
    if (index == languages.end() && language.size() == 5) index = languages.find(language.substr(0, 2));
    if (index == languages.end()) index = languages.find(std::string());
    if (index == languages.end()) return;
    const auto by_type = index->second.find(type);
    if (by_type == index->second.end()) return;
    const auto by_speed = by_type->second.find(speed);
    if (by_speed == by_type->second.end()) return;
    const std::string& root = root_override.empty() ? data_->documentRoot : root_override;
    const auto found = by_speed->second.equal_range(size);
    for (auto it = found.first; it != found.second; ++it) {
        const docInfo& info = it->second;
        std::string full;
        if (is_complete(info.path))
            full = info.path;
        else if (stays_inside(info.path)) // an archive's index is checked here, a file's when read
            full = join(root, info.path);
        else
            continue;
        // Assignment, not insertion: a later call replaces an entry of the same name, which
        // find_documents relies on.
        results[info.name] = std::make_pair(full, info.id);
    }
}

std::vector<DocumentLink> IndexedDocumentProvider::find_documents(const std::string& language, const std::string& type,
                                                                  const std::string& size, std::uint32_t speed) const
{
    lookup_results results;
    const std::string any = "*";
    // Runs from all wildcards to an exact match, and this order is essential. If "Manual" stands
    // in a row for any pump and in one for exactly this type, speed and size, the exact row is
    // looked up last and its link is kept.
    const struct {
        const std::string& type;
        std::uint32_t speed;
        const std::string& size;
    } order[] = {{any, 0, any},  {type, 0, any},    {any, speed, any},  {any, 0, size},
                 {type, speed, any}, {type, 0, size}, {any, speed, size}, {type, speed, size}};
    for (const auto& slot : order) lookup(language, slot.type, slot.speed, slot.size, results, std::string());
    // Keying by row number restores the order of the index file, as results are keyed by name.
    std::map<std::uint32_t, DocumentLink> by_line;
    for (const auto& entry : results) by_line[entry.second.second] = DocumentLink{entry.second.first, entry.first};
    std::vector<DocumentLink> links;
    for (auto& entry : by_line) links.push_back(std::move(entry.second));
    return links;
}

// The order and names written here must match what load reads. The root is stored too, but
// set_catalog_location replaces it for the computer in use.
template <class Archive>
void IndexedDocumentProvider::save(Archive& ar, const unsigned int) const
{
    using boost::serialization::make_nvp;
    ar << make_nvp("DocumentProvider", boost::serialization::base_object<DocumentProvider>(*this));
    ar << make_nvp("web_link", data_->web_link);
    ar << make_nvp("catalog_filename", data_->catalog_filename);
    ar << make_nvp("documentRoot", data_->documentRoot);
    ar << make_nvp("subdir", data_->subdir);
    ar << make_nvp("column_order", data_->column_order);
    ar << make_nvp("language_index", data_->language_index);
}

template <class Archive>
void IndexedDocumentProvider::load(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    // Filled aside and moved in at the end, so an archive that throws partway leaves the current
    // record untouched.
    record loaded;
    ar >> make_nvp("DocumentProvider", boost::serialization::base_object<DocumentProvider>(*this));
    ar >> make_nvp("web_link", loaded.web_link);
    ar >> make_nvp("catalog_filename", loaded.catalog_filename);
    ar >> make_nvp("documentRoot", loaded.documentRoot);
    ar >> make_nvp("subdir", loaded.subdir);
    ar >> make_nvp("column_order", loaded.column_order);
    if (version >= 1) {
        ar >> make_nvp("language_index", loaded.language_index);
    } else {
        // Version 0 stored a single index without languages; it goes under the empty language,
        // where lookup finds it for any language requested.
        document_index index;
        ar >> make_nvp("index", index);
        if (!index.empty()) loaded.language_index[std::string()] = std::move(index);
    }
    *data_ = std::move(loaded);
}

// The templates are defined only in this unit, so each archive type in use needs its instantiation
// here: the output archives for save, the input archives for load.
template void IndexedDocumentProvider::save(boost::archive::text_oarchive&, const unsigned int) const;
template void IndexedDocumentProvider::save(boost::archive::xml_oarchive&, const unsigned int) const;
template void IndexedDocumentProvider::load(tdr::pump_catalog::catalog::catalog_text_iarchive&, const unsigned int);
template void IndexedDocumentProvider::load(tdr::pump_catalog::catalog::catalog_xml_iarchive&, const unsigned int);

// The provider is not owned, and null is allowed: visit then yields no documents.
indexed_document_factory::indexed_document_factory(const IndexedDocumentProvider* provider, std::string language)
    : provider_(provider), language_(std::move(language))
{
}

// Replaces the documents of the pump visited before.
void indexed_document_factory::visit(const CPump& pump)
{
    documents_ = provider_ ? provider_->find_documents(language_, pump.props.mfg_type, pump.props.size,
                                                       document_speed(pump))
                           : std::vector<DocumentLink>();
}

// Gives the speed to look documents up by, in rpm. A missing or non-positive speed becomes 9999;
// find_documents still reaches the "*" rows then, because it asks for speed 0 as well.
std::uint32_t document_speed(const CPump& pump)
{
    // Catalogs write a speed they do not give as zero.
    const auto speed = pump.get_curves().synch_speed();
    return speed && speed->value() > 0 ? speed_to_rpm(*speed) : 9999;
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::catalog {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_document_provider_keys() {}
}
