#pragma once
// The input archives of the catalog format. Catalog files come from outside, and the library's
// own readers size a string or a collection from the length or count stored in front of it
// before reading a single element, so a crafted number makes them allocate at will. These
// readers know how many bytes of input are left and refuse, with an archive_exception, any
// length or count the rest of the input cannot hold. They read the library's text and XML
// archives as they are written, so the stored format stays the library's.
//
//   std::istringstream in(bytes);
//   catalog_xml_iarchive ar(in);
//   ar >> boost::serialization::make_nvp("catalog", catalog);

#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/archive/lookahead_input.h>

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/basic_text_iarchive.hpp>
#include <boost/archive/basic_text_iprimitive.hpp>
#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <istream>
#include <memory>
#include <string>

namespace boost {
namespace archive {
template <class CharType>
class basic_xml_grammar;
} // namespace archive
} // namespace boost

namespace tdr {
namespace pump_catalog {
namespace catalog {

// How much of an archive's input is left. The input must be able to tell its size (string
// streams and files can) or be a lookahead_input; one that cannot is refused, since nothing
// could be bounded.
class archive_input_extent {
public:
    explicit archive_input_extent(std::istream& in);

    // Refuses `count` items of at least `bytes_each` bytes that the input left cannot hold.
    void check(std::size_t count, std::size_t bytes_each) const;

private:
    std::streambuf* buffer_;
    lookahead_input* lookahead_;
    std::streamoff end_;
};

namespace detail {

// A decimal number as the stream's own reader takes it (white space skipped, then sign, digits,
// point, digits and exponent) and the same conversion that reader ends in, without the locale
// switching that reader does around every number. Refuses what that reader refuses.
double read_decimal(std::istream& in, bool single);

// A decimal integer as the stream's own reader takes it for a type of that range (white space
// skipped, then sign and digits; a minus sign before an unsigned one wraps it as that reader
// does), refusing what that reader refuses. The counts, versions and object ids of the archive
// come this way.
long long read_signed(std::istream& in, long long lowest, long long highest);
unsigned long long read_unsigned(std::istream& in, unsigned long long highest);

// Numbers as both catalog archives read them, with every collection count checked against the
// input left at `item_bytes` bytes an item at least.
template <std::size_t item_bytes>
class checked_text_iprimitive : public boost::archive::basic_text_iprimitive<std::istream> {
protected:
    checked_text_iprimitive(std::istream& in, bool no_codecvt)
        : basic_text_iprimitive<std::istream>(in, no_codecvt), extent_(in)
    {
    }

    template <class T>
    void load(T& t)
    {
        basic_text_iprimitive<std::istream>::load(t);
    }
    // Most of a catalog's text is curve numbers.
    void load(double& t) { t = read_decimal(is, false); }
    void load(float& t) { t = static_cast<float>(read_decimal(is, true)); }
    void load(short& t) { t = static_cast<short>(read_signed(is, SHRT_MIN, SHRT_MAX)); }
    void load(int& t) { t = static_cast<int>(read_signed(is, INT_MIN, INT_MAX)); }
    void load(long& t) { t = static_cast<long>(read_signed(is, LONG_MIN, LONG_MAX)); }
    void load(long long& t) { t = read_signed(is, LLONG_MIN, LLONG_MAX); }
    void load(unsigned short& t) { t = static_cast<unsigned short>(read_unsigned(is, USHRT_MAX)); }
    void load(unsigned int& t) { t = static_cast<unsigned int>(read_unsigned(is, UINT_MAX)); }
    void load(unsigned long& t) { t = static_cast<unsigned long>(read_unsigned(is, ULONG_MAX)); }
    void load(unsigned long long& t) { t = read_unsigned(is, ULLONG_MAX); }
    void load(bool& t) { t = read_signed(is, 0, 1) != 0; }
    // Every object and pointer carries these.
    void load(boost::archive::class_id_type& t)
    {
        t = boost::archive::class_id_type(static_cast<int>(read_signed(is, INT_LEAST16_MIN, INT_LEAST16_MAX)));
    }
    void load(boost::archive::object_id_type& t)
    {
        t = boost::archive::object_id_type(static_cast<std::size_t>(read_unsigned(is, UINT_LEAST32_MAX)));
    }
    void load(boost::archive::tracking_type& t) { t = boost::archive::tracking_type(read_signed(is, 0, 1) != 0); }
    void load(boost::archive::version_type& t)
    {
        unsigned int v;
        load(v);
        t = boost::archive::version_type(v);
    }
    void load(boost::serialization::item_version_type& t)
    {
        unsigned int v;
        load(v);
        t = boost::serialization::item_version_type(v);
    }
    void load(boost::serialization::collection_size_type& t)
    {
        std::size_t count;
        load(count);
        extent_.check(count, item_bytes);
        t = boost::serialization::collection_size_type(count);
    }

    archive_input_extent extent_;
};

} // namespace detail

// A text-archive item is at least one character and the separator in front of it.
class catalog_text_iarchive : public detail::checked_text_iprimitive<2>,
                              public boost::archive::basic_text_iarchive<catalog_text_iarchive> {
public:
    explicit catalog_text_iarchive(std::istream& in, unsigned int flags = 0);
    ~catalog_text_iarchive() override;

protected:
    friend class boost::archive::detail::interface_iarchive<catalog_text_iarchive>;
    friend class boost::archive::basic_text_iarchive<catalog_text_iarchive>;
    friend class boost::archive::load_access;

    using checked_text_iprimitive<2>::load;
    void load(std::string& s);

    template <class T>
    void load_override(T& t)
    {
        basic_text_iarchive<catalog_text_iarchive>::load_override(t);
    }
};

// An XML item is at least its tags; one byte keeps the bound plainly safe.
class catalog_xml_iarchive : public detail::checked_text_iprimitive<1>,
                             public boost::archive::basic_xml_iarchive<catalog_xml_iarchive> {
public:
    explicit catalog_xml_iarchive(std::istream& in, unsigned int flags = 0);
    ~catalog_xml_iarchive() override;

protected:
    friend class boost::archive::detail::interface_iarchive<catalog_xml_iarchive>;
    friend class boost::archive::basic_xml_iarchive<catalog_xml_iarchive>;
    friend class boost::archive::load_access;

    using checked_text_iprimitive<1>::load;
    void load(std::string& s);

    template <class T>
    void load_override(T& t)
    {
        basic_xml_iarchive<catalog_xml_iarchive>::load_override(t);
    }
    void load_override(boost::archive::class_name_type& t);

    std::istream& get_is() { return is; }

    // The base archive's tag handling reaches the grammar by this name.
    std::unique_ptr<boost::archive::basic_xml_grammar<char>> gimpl;

private:
    void init();
};

template <>
struct checks_stored_counts<catalog_text_iarchive> : std::true_type {
};

template <>
struct checks_stored_counts<catalog_xml_iarchive> : std::true_type {
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

BOOST_SERIALIZATION_REGISTER_ARCHIVE(tdr::pump_catalog::catalog::catalog_text_iarchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(tdr::pump_catalog::catalog::catalog_xml_iarchive)
