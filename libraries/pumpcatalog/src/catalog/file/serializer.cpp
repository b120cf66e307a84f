#include <tdr/pumpcatalog/catalog/file/serializer.h>

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/file/payload_input.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <istream>
#include <locale>
#include <sstream>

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

template class boost_serializer<text_archive>;
template class boost_serializer<xml_archive>;

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
