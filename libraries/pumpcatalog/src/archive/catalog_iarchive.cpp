/*
 * Reads catalogs from Boost text and XML archives and refuses damaged input by exception. The
 * number readers take characters straight from the stream's buffer, leave the first character
 * after the number unread, and set the stream's state bits by hand. The extent check compares a
 * stored count with the input that remains, and the text archive calls it before it allocates a
 * string. The XML archive leaves its header, texts and class names to the grammar object. Both
 * constructors read the archive header unless the flags say there is none.
 */
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/basic_xml_grammar.hpp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/serialization/throw_exception.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

using boost::archive::archive_exception;

[[noreturn]] void refuse(const char* what)
{
    boost::serialization::throw_exception(archive_exception(archive_exception::input_stream_error, what));
}

} // namespace

namespace detail {

namespace {

// The characters of one number: nearly all fit the array, a longer one moves to a string.
class number_text {
public:
    void push_back(char c)
    {
        // The 33rd character moves the first 32 to the string; from then on only the string grows,
        // while size_ goes on counting both cases.
        if (size_ < sizeof small_) {
            small_[size_] = c;
        } else {
            if (size_ == sizeof small_) long_.assign(small_, size_);
            long_ += c;
        }
        ++size_;
    }
    // Exactly 32 characters still lie in the array. No terminating zero is kept, so readers must
    // stop at end().
    const char* begin() const { return size_ <= sizeof small_ ? small_ : long_.data(); }
    const char* end() const { return begin() + size_; }

private:
    char small_[32];
    std::string long_;
    std::size_t size_ = 0;
};

// The correctly rounded value, as strtod gives it, without a copy or the C library's locale;
// false where that conversion reports a range error, which strtod then handles.
bool convert_in_range(const number_text& text, bool single, double& value)
{
    const char* first = text.begin();
    if (*first == '+') ++first; // from_chars takes no plus sign
    // A float is parsed as a float: going through double would round twice and could miss the
    // nearest value.
    if (single) {
        float f = 0.0f;
        const auto r = std::from_chars(first, text.end(), f);
        value = f;
        return r.ec == std::errc() && r.ptr == text.end();
    }
    const auto r = std::from_chars(first, text.end(), value);
    return r.ec == std::errc() && r.ptr == text.end();
}

} // namespace

// Accepts an optional sign, digits with an optional point, and an optional exponent. Words such as
// "nan" or "inf" have no digits and are refused. The stream must be good on entry, so a further
// read after a number that ended at the end of input is refused as well.
double read_decimal(std::istream& in, bool single)
{
    std::streambuf* buffer = in.rdbuf();
    if (!buffer || !in.good()) refuse("no number to read");
    using traits = std::char_traits<char>;
    int c = buffer->sgetc();
    while (c != traits::eof() && std::isspace(static_cast<unsigned char>(c))) c = buffer->snextc();
    number_text token;
    const auto take = [&] {
        token.push_back(static_cast<char>(c));
        c = buffer->snextc();
    };
    const auto digits = [&] {
        bool any = false;
        while (c != traits::eof() && c >= '0' && c <= '9') {
            take();
            any = true;
        }
        return any;
    };
    if (c == '+' || c == '-') take();
    bool mantissa = digits();
    if (c == '.') {
        take();
        // digits() has to stand first: with the operands swapped, "1.25" would short-circuit and
        // leave "25" in the input. Both "5." and ".5" pass, a lone "." does not.
        mantissa = digits() || mantissa;
    }
    if (mantissa && (c == 'e' || c == 'E')) {
        take();
        if (c == '+' || c == '-') take();
        digits();
    }
    // Reading through the buffer does not touch the stream's state, so the end of input is
    // recorded here.
    if (c == traits::eof()) in.setstate(std::ios_base::eofbit);
    if (!mantissa) {
        in.setstate(std::ios_base::failbit);
        refuse("no number to read");
    }
    double value = 0.0;
    if (convert_in_range(token, single, value)) return value;
    // strtod and strtof need a zero-terminated text, which the token is not.
    const std::string text(token.begin(), token.end());
    char* end = nullptr;
    value = single ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    const double huge = single ? HUGE_VALF : HUGE_VAL;
    // Overflow such as 1e999 is refused, while underflow such as 1e-400 is accepted with the tiny
    // or zero value strtod gives. An exponent without digits, as in "1e", also ends here, because
    // the conversion stops before the "e".
    if (end != text.c_str() + text.size() || value == huge || value == -huge) {
        in.setstate(std::ios_base::failbit);
        refuse("a number out of range");
    }
    return value;
}

namespace {

// The sign and magnitude of a decimal integer, or a refusal when there are no digits or the
// magnitude exceeds `limit`.
unsigned long long read_magnitude(std::istream& in, unsigned long long limit, bool& negative)
{
    std::streambuf* buffer = in.rdbuf();
    if (!buffer || !in.good()) refuse("no number to read");
    using traits = std::char_traits<char>;
    int c = buffer->sgetc();
    while (c != traits::eof() && std::isspace(static_cast<unsigned char>(c))) c = buffer->snextc();
    negative = c == '-';
    if (c == '+' || c == '-') c = buffer->snextc();
    unsigned long long value = 0;
    bool any = false, over = false;
    while (c != traits::eof() && c >= '0' && c <= '9') {
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so value cannot wrap. With limit 255 and value 25, a digit 5
        // gives 255 and a digit 6 sets over. The flag stays set while the remaining digits are
        // consumed.
        if (value > limit / 10 || (value == limit / 10 && digit > limit % 10)) over = true;
        else value = value * 10 + digit;
        any = true;
        c = buffer->snextc();
    }
    if (c == traits::eof()) in.setstate(std::ios_base::eofbit);
    if (!any || over) {
        in.setstate(std::ios_base::failbit);
        refuse(any ? "a number out of range" : "no number to read");
    }
    return value;
}

} // namespace

long long read_signed(std::istream& in, long long lowest, long long highest)
{
    bool negative = false;
    // The magnitude of the lowest value, written so that it cannot overflow.
    const unsigned long long below = lowest < 0 ? static_cast<unsigned long long>(-(lowest + 1)) + 1 : 0;
    // The larger of the two magnitudes is the common limit; the exact one is applied once the sign
    // is known. For -128 to 127 the limit is 128, so "128" gets through here and is refused below.
    const unsigned long long magnitude =
        read_magnitude(in, std::max(static_cast<unsigned long long>(highest), below), negative);
    if (negative ? magnitude > below : magnitude > static_cast<unsigned long long>(highest)) {
        in.setstate(std::ios_base::failbit);
        refuse("a number out of range");
    }
    if (!negative) return static_cast<long long>(magnitude);
    // Negates without overflow even for the lowest value: 128 becomes -127 - 1.
    return magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
}

// `highest` must be all one bits, the maximum of an unsigned type, for the wrap-around to be
// right: with 255, "-1" gives 255 and "-255" gives 1, while "-256" is refused.
unsigned long long read_unsigned(std::istream& in, unsigned long long highest)
{
    bool negative = false;
    const unsigned long long magnitude = read_magnitude(in, highest, negative);
    // The stream's reader takes "-n" as the type's own wrap-around of n.
    return negative && magnitude != 0 ? (highest - magnitude + 1) & highest : magnitude;
}

} // namespace detail

archive_input_extent::archive_input_extent(std::istream& in)
    : buffer_(in.rdbuf()), lookahead_(dynamic_cast<lookahead_input*>(buffer_)), end_(-1)
{
    if (!buffer_) refuse("the archive has no input");
    // Such a buffer answers for itself in check(), so end_ stays -1 and no seeking is needed.
    if (lookahead_) return;
    // Finds the end by seeking there and back; the position must be restored, since the archive is
    // read from it.
    const std::streamoff at = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (at >= 0) end_ = buffer_->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (at < 0 || end_ < 0 || buffer_->pubseekpos(at, std::ios_base::in) != at)
        refuse("the archive's input cannot tell its size");
}

// `bytes_each` is the least input one element takes and must not be zero, as it is a divisor. A
// count of zero passes without touching the input.
void archive_input_extent::check(std::size_t count, std::size_t bytes_each) const
{
    if (count == 0) return;
    if (lookahead_) {
        // The division comes first so that the product cannot wrap to a small number and pass.
        if (count > SIZE_MAX / bytes_each || !lookahead_->has_at_least(count * bytes_each))
            refuse("a stored size exceeds the rest of the input");
        return;
    }
    const std::streamoff at = buffer_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (at < 0) refuse("the archive's input cannot tell its position");
    const std::streamoff left = end_ > at ? end_ - at : 0;
    // Divides rather than multiplies, for the same reason: with 100 bytes left and 8 per element,
    // 12 pass and 13 do not.
    if (count > static_cast<std::uintmax_t>(left) / bytes_each) refuse("a stored size exceeds the rest of the input");
}

catalog_text_iarchive::catalog_text_iarchive(std::istream& in, unsigned int flags)
    : checked_text_iprimitive<2>(in, 0 != (flags & boost::archive::no_codecvt)),
      basic_text_iarchive<catalog_text_iarchive>(flags)
{
    if (0 == (flags & boost::archive::no_header)) init();
}

catalog_text_iarchive::~catalog_text_iarchive() = default;

// Stored as a length, one separator and the raw characters, as in "5 hello", so blanks and line
// breaks within the text survive.
void catalog_text_iarchive::load(std::string& s)
{
    std::size_t size;
    load(size);
    is.get(); // the separator in front of the characters
    // Checked before resize, or a damaged length could allocate far more memory than the input can
    // fill.
    extent_.check(size, 1);
    s.resize(size);
    if (size > 0 && !is.read(&s[0], static_cast<std::streamsize>(size)))
        refuse("a stored text ends early");
}

catalog_xml_iarchive::catalog_xml_iarchive(std::istream& in, unsigned int flags)
    : checked_text_iprimitive<1>(in, 0 != (flags & boost::archive::no_codecvt)),
      basic_xml_iarchive<catalog_xml_iarchive>(flags), gimpl(new boost::archive::basic_xml_grammar<char>())
{
    // Runs in the body because init() needs the grammar object that the initializer list creates.
    if (0 == (flags & boost::archive::no_header)) init();
}

// The closing tag of the whole archive is not checked: everything asked for has been read by
// then, and a destructor must not throw.
catalog_xml_iarchive::~catalog_xml_iarchive() = default;

void catalog_xml_iarchive::init()
{
    gimpl->init(is);
    // Boost's loading code consults this version to choose how to read older layouts, so it must
    // be set before any object is loaded.
    set_library_version(boost::serialization::library_version_type(gimpl->rv.version));
}

// The grammar reads a text up to the next tag, so its length is bounded by the input already.
void catalog_xml_iarchive::load(std::string& s)
{
    if (!gimpl->parse_string(is, s))
        boost::serialization::throw_exception(
            boost::archive::xml_archive_exception(boost::archive::xml_archive_exception::xml_archive_parsing_error));
}

void catalog_xml_iarchive::load_override(boost::archive::class_name_type& t)
{
    // The name was parsed with the start tag's attributes, so nothing is read from the stream
    // here.
    const std::string& name = gimpl->rv.class_name;
    // The target is a fixed buffer of the maximum key size; one byte is kept for the terminating
    // zero.
    if (name.size() > BOOST_SERIALIZATION_MAX_KEY_SIZE - 1)
        boost::serialization::throw_exception(archive_exception(archive_exception::invalid_class_name));
    char* out = t;
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

namespace boost {
namespace archive {

// Explicit instantiations place the members defined in the included .ipp files in this translation
// unit, for both archive types; code that sees only the declarations links against them.
template class detail::archive_serializer_map<tdr::pump_catalog::catalog::catalog_text_iarchive>;
template class basic_text_iarchive<tdr::pump_catalog::catalog::catalog_text_iarchive>;
template class detail::archive_serializer_map<tdr::pump_catalog::catalog::catalog_xml_iarchive>;
template class basic_xml_iarchive<tdr::pump_catalog::catalog::catalog_xml_iarchive>;

} // namespace archive
} // namespace boost
