#include <tdr/pumpcatalog/catalog/file/serializer.h>

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/file/payload_input.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cctype>
#include <istream>
#include <locale>
#include <sstream>
#include <type_traits>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

namespace {

template <class Kind>
struct archives;

template <>
struct archives<text_archive> {
    using out = boost::archive::text_oarchive;
    using in = catalog_text_iarchive;
};

template <>
struct archives<xml_archive> {
    using out = boost::archive::xml_oarchive;
    using in = catalog_xml_iarchive;
};

} // namespace

template <class Archive>
std::string boost_serializer<Archive>::save(const CPumpCatalog* catalog) const
{
    std::ostringstream out;
    {
        typename archives<Archive>::out ar(out);
        ar << boost::serialization::make_nvp("catalog", catalog);
    }
    return out.str();
}

std::unique_ptr<CPumpCatalog> serializer::load(std::string bytes) const
{
    string_payload in(std::move(bytes));
    return load(in);
}

// The stream reads the input where it lies, with the classic locale whatever the program's is.
template <class Archive>
std::unique_ptr<CPumpCatalog> boost_serializer<Archive>::load(std::streambuf& input) const
{
    std::istream in(&input);
    in.imbue(std::locale::classic());
    typename archives<Archive>::in ar(in);
    CPumpCatalog* catalog = nullptr;
    ar >> boost::serialization::make_nvp("catalog", catalog);
    return std::unique_ptr<CPumpCatalog>(catalog);
}

boost::optional<catalog_header> serializer::read_header(lookahead_input&) const { return boost::none; }

template <class Archive>
boost::optional<catalog_header> boost_serializer<Archive>::read_header(lookahead_input& in) const
{
    // An XML archive is read whole by its own reader.
    if (std::is_same<Archive, text_archive>::value) return read_text_archive_header(in);
    return boost::none;
}

template class boost_serializer<text_archive>;
template class boost_serializer<xml_archive>;

namespace {

// The numbers and counted texts of a text archive, read one by one from the input.
class archive_words {
public:
    explicit archive_words(lookahead_input& in) : in_(in) {}

    bool number(long long& value)
    {
        using traits = std::char_traits<char>;
        int c = in_.sgetc();
        while (c != traits::eof() && std::isspace(c)) c = in_.snextc();
        std::string digits;
        if (c == '-') {
            digits += '-';
            c = in_.snextc();
        }
        while (c != traits::eof() && std::isdigit(c) && digits.size() < 18) {
            digits += static_cast<char>(c);
            c = in_.snextc();
        }
        if (digits.empty() || digits == "-" || (c != traits::eof() && !std::isspace(c))) return false;
        value = std::stoll(digits);
        return true;
    }

    // A length, one separating character, then that many characters; a length the rest of the
    // input cannot hold is refused before anything is kept.
    bool counted(std::string& value)
    {
        long long length = 0;
        if (!number(length) || length < 0 || in_.sbumpc() != ' ') return false;
        const auto size = static_cast<std::size_t>(length);
        if (!in_.has_at_least(size)) return false;
        value.resize(size);
        return size == 0 || in_.sgetn(&value[0], static_cast<std::streamsize>(size)) == static_cast<std::streamsize>(size);
    }

private:
    lookahead_input& in_;
};

} // namespace

boost::optional<catalog_header> read_text_archive_header(lookahead_input& in)
{
    // The archive's signature and library version; the root pointer's class id (the first class,
    // 0), its tracking level and class version, and an object id when it is tracked; then the
    // catalog's leading members: file name, program version, security, vendor, update date and
    // catalog version.
    archive_words words(in);
    std::string signature, file_name;
    long long library = 0, class_id = -1, tracking = 0, version = 0, object = 0, program = 0, security = 0;
    catalog_header header;
    if (!words.counted(signature) || signature != "serialization::archive" || !words.number(library)) return boost::none;
    if (!words.number(class_id) || class_id != 0 || !words.number(tracking) || tracking < 0 || tracking > 1)
        return boost::none;
    constexpr long long newest = boost::serialization::version<CPumpCatalog>::value;
    if (!words.number(version) || version < 0 || version > newest) return boost::none;
    if (tracking == 1 && !words.number(object)) return boost::none;
    if (!words.counted(file_name) || !words.number(program) || !words.number(security)) return boost::none;
    if (!words.counted(header.vendor) || !words.counted(header.update_date) || !words.counted(header.version))
        return boost::none;
    return header;
}

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
