/*
 * Checks that stored catalogs are read back faithfully and that damaged ones are refused. A marked
 * catalog is saved as text and as XML, then one number is overwritten or the end is cut off, and
 * the loading functions have to throw. The undamaged archives must load equal to the original,
 * which ties the size refusals to the edited number. The number tests put the same token through
 * the archive's reader and the stream's own and compare the value, the failure and the place where
 * the next read starts.
 */
#include "archive_helpers.h"

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/utility/testing/scratch_folder.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace catalog_iarchive_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using pumpcatalog_test::archive_file;
using tdr::testing::scratch_folder;

namespace {

// Still fits an unsigned 32-bit integer, whose maximum is 4294967295, so it can be read as a valid
// count and has to be refused for its size.
const std::string huge = "4000000000";

// A catalog whose vendor name, logo bytes, text list and curve points are easy to find in
// its archives.
CPumpCatalog marked_catalog()
{
    CPumpCatalog catalog;
    catalog.catalog_vendor = "VendorMarker";
    catalog.logos["Path"] = {201, 202, 203, 204, 205, 206, 207};
    auto pump = std::make_shared<CPump>();
    // Each text is 36 characters long, and the text archive writes that length in front of it; the
    // marker "36 5eed0001" relies on this.
    pump->low_npsh_pump_guids = {"5eed0001-0000-4000-8000-000000000001", "5eed0002-0000-4000-8000-000000000002"};
    CPump::point_list points(13);
    // The efficiencies run from 71.25 to 83.25. The first appears in the archives in scientific
    // form as 7.125 followed by zeros, which is what the curve point markers look for.
    for (std::size_t i = 0; i < points.size(); ++i) points[i].set_efficiency(71.25 + double(i));
    pump->twin_head_curve_points = points;
    catalog.pumps.push_back(pump);
    return catalog;
}

// Replaces the number that ends right before `marker` (skipping `tokens_back` tokens between)
// with `number`.
std::string with_number_before(std::string text, const std::string& marker, int tokens_back,
                               const std::string& number)
{
    const auto at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    // With a second occurrence the edit could land on a different number than the case names.
    EXPECT_EQ(text.find(marker, at + 1), std::string::npos) << marker << " is not unique";
    // Walks backwards one token at a time. For "2 0 36 5eed0001" with the marker "36 5eed0001" and
    // tokens_back 1, the first pass steps over 0, the item version Boost writes after a count, and
    // the second replaces 2.
    std::size_t end = at;
    for (int i = 0; i <= tokens_back; ++i) {
        while (end > 0 && text[end - 1] == ' ') --end;
        // For a token at the very start find_last_of returns npos, and adding 1 wraps it to 0, the
        // right beginning.
        const std::size_t begin = text.find_last_of(' ', end - 1) + 1;
        if (i == tokens_back) return text.replace(begin, end - begin, number);
        end = begin;
    }
    return text;
}

std::string with_count_before_xml(std::string xml, const std::string& marker, const std::string& number)
{
    const auto at = xml.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    // Takes the nearest count element before the first occurrence of the marker, which belongs to
    // the collection holding the marked item. The 7 is the length of the opening tag, and the
    // number runs up to the next angle bracket.
    const auto count = xml.rfind("<count>", at) + 7;
    return xml.replace(count, xml.find('<', count) - count, number);
}

// Passes when load throws an archive exception with the input stream code and the wording of the
// size check. Other archive errors fail, so a case that breaks for some unrelated reason is not
// taken for a refusal.
template <class Load>
void expect_size_refusal(const Load& load, const std::string& what)
{
    try {
        load();
        ADD_FAILURE() << what << ": loaded";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::input_stream_error) << what;
        EXPECT_NE(std::string(e.what()).find("exceeds the rest of the input"), std::string::npos)
            << what << ": " << e.what();
    } catch (const std::exception& e) {
        // A bad_alloc or length_error ends up here and fails the test, since it means the stored
        // number was used as a size before it was checked. This handler has to come after the one
        // above, whose exception also derives from std::exception.
        ADD_FAILURE() << what << ": " << typeid(e).name() << " " << e.what();
    }
}

// One damaged archive. The version goes to archive_file along with it and has to fit the format: 2
// for text, 0 for XML.
struct crafted_case {
    const char* what;
    char serializer_version;
    std::string archive;
};

std::vector<crafted_case> crafted_cases()
{
    const CPumpCatalog catalog = marked_catalog();
    const std::string text = file::boost_serializer<file::text_archive>().save(&catalog);
    const std::string xml = file::boost_serializer<file::xml_archive>().save(&catalog);
    // Text archives store a string as its length and then its characters, so the vendor name has a
    // length to damage. An XML string ends at its closing tag and has none, hence four text cases
    // but three for XML.
    return {
        {"text: vendor name length", 2, with_number_before(text, "VendorMarker", 0, huge)},
        {"text: logo byte count", 2, with_number_before(text, "201 202 203", 1, huge)},
        {"text: text list count", 2, with_number_before(text, "36 5eed0001", 1, huge)},
        {"text: curve point count", 2,
         with_number_before(text, "6 0 6 0.00000000000000000e+00 0.00000000000000000e+00 1 7.125", 0, huge)},
        {"xml: logo byte count", 0, with_count_before_xml(xml, "<item>201</item>", huge)},
        {"xml: text list count", 0, with_count_before_xml(xml, "5eed0001", huge)},
        {"xml: curve point count", 0, with_count_before_xml(xml, "7.12500000000000000e+01", huge)},
    };
}

// Each token as a T through the text archive and through the stream's own reader: the same
// value, the same refusals, and the next read starting at the same place.
template <class T>
void expect_read_as_the_stream_reads(const std::vector<std::string>& tokens, const char* type)
{
    // The white space in front checks that both readers skip it, and the 7 behind shows where each
    // one stopped.
    for (const std::string& t : tokens) {
        std::istringstream expected_in(" \n" + t + " 7");
        std::istringstream in(" \n" + t + " 7");
        T expected{};
        int expected_next = 0, next = 0;
        if (expected_in >> expected) {
            expected_in >> expected_next;
            T read{};
            // Without the header flag the archive would first expect its signature and fail on the
            // bare token.
            catalog_text_iarchive ar(in, boost::archive::no_header);
            ar >> read;
            EXPECT_EQ(read, expected) << type << " " << t;
            in >> next;
            // The token need not be used up. For "1.5" as an int both readers take 1, and the next
            // read then fails on the point and leaves 0 on both sides.
            EXPECT_EQ(next, expected_next) << type << " " << t;
        } else {
            catalog_text_iarchive ar(in, boost::archive::no_header);
            T read{};
            // Where the stream merely sets its fail bit, as for 32768 read as a short, the archive
            // has to throw.
            EXPECT_THROW(ar >> read, boost::archive::archive_exception) << type << " " << t;
        }
    }
}

} // namespace

// The library's own readers size a string or vector from the stored number before reading it,
// four billion elements here; these sizes are refused against the bytes that are left instead.
TEST(CatalogArchive, CraftedSizesAreRefusedBeforeAllocatingThroughEveryLoadingEntry)
{
    scratch_folder folder;
    for (const auto& c : crafted_cases()) {
        // The same bytes go through loading by file, by stream and by byte vector, so a size check
        // absent from one of these paths shows up.
        const std::string bytes = archive_file(c.serializer_version, c.archive);
        folder.write("crafted.PMP", bytes);
        expect_size_refusal([&] { load_catalog(folder.file("crafted.PMP"), false); }, c.what);
        expect_size_refusal(
            [&] {
                std::istringstream in(bytes);
                load_catalog_from_stream(in);
            },
            c.what);
        expect_size_refusal([&] { load_catalog_from_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end())); },
                            c.what);
    }
}

TEST(CatalogArchive, MarkedCatalogRoundTripsUnchanged)
{
    // The crafted cases above change only the one number; the same archives read back whole.
    const CPumpCatalog catalog = marked_catalog();
    // The character in each pair is the format's version for archive_file, the same values the
    // crafted cases use.
    for (const auto& serializer : {std::make_pair('\2', file::boost_serializer<file::text_archive>().save(&catalog)),
                                   std::make_pair('\0', file::boost_serializer<file::xml_archive>().save(&catalog))}) {
        const auto bytes = archive_file(serializer.first, serializer.second);
        const auto loaded = load_catalog_from_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        EXPECT_TRUE(*loaded == catalog) << int(serializer.first);
    }
}

TEST(CatalogArchive, SizesAreCheckedAgainstTheRestOfTheInputExactly)
{
    const std::vector<std::string> texts = {"a b", "cd"};
    std::ostringstream out;
    {
        boost::archive::text_oarchive ar(out);
        ar << texts;
    }
    // Taken after the archive is destroyed, because its destructor still writes a line break.
    // Trailing breaks are stripped so that the input ends with the last text; a spare byte would
    // hide a check that is off by one.
    std::string archive = out.str();
    while (archive.back() == '\n') archive.pop_back();
    // Pins down the place of the last length digit, four characters from the end, which is
    // overwritten further down.
    ASSERT_EQ(archive.substr(archive.size() - 4), "2 cd");

    // The last text ends the input: read.
    std::istringstream exact(archive);
    // The last text claims 2 characters and exactly 2 are left, so the check has to allow
    // equality.
    catalog_text_iarchive ar(exact);
    std::vector<std::string> loaded;
    ar >> loaded;
    EXPECT_EQ(loaded, texts);

    // One character more than is left: refused, not read short.
    archive[archive.size() - 4] = '3';
    expect_size_refusal(
        [&] {
            std::istringstream in(archive);
            catalog_text_iarchive ar(in);
            std::vector<std::string> v;
            ar >> v;
        },
        "one byte over");
}

namespace {

// A stream that cannot seek, as a pipe would be.
struct forward_only_buffer : std::streambuf {
    explicit forward_only_buffer(std::string text) : text(std::move(text))
    {
        // The pointers must refer to the member, not to the parameter of the same name, which has
        // been moved from. Seeking fails because std::streambuf's default seek functions report
        // failure and are not overridden.
        setg(&this->text[0], &this->text[0], &this->text[0] + this->text.size());
    }
    std::string text;
};

} // namespace

TEST(CatalogArchive, InputOfUnknownSizeIsRefused)
{
    // The stored lengths are right, 22 for the signature and 5 for hello, so the refusal does not
    // come from a wrong length.
    forward_only_buffer buffer("22 serialization::archive 15 5 hello");
    std::istream in(&buffer);
    // The exception has to come from the constructor, before a caller can read a single item.
    EXPECT_THROW(catalog_text_iarchive ar(in), boost::archive::archive_exception);
}

// Cut short anywhere before its last item, an archive fails with an exception.
TEST(CatalogArchive, TruncatedArchivesThrow)
{
    const CPumpCatalog catalog = marked_catalog();
    const std::string text = file::boost_serializer<file::text_archive>().save(&catalog);
    const std::string xml = file::boost_serializer<file::xml_archive>().save(&catalog);
    struct format {
        char version;
        std::string archive;
        std::size_t complete; // every cut before this loses a needed item
    };
    // For text this is the space before the last token. A cut inside that token could leave a
    // shorter but valid number, so the cuts stay in front of it. For XML it is the catalog's
    // closing tag, after which no data follows.
    const format formats[] = {{'\2', text, text.find_last_of(' ', text.find_last_not_of(" \n"))},
                              {'\0', xml, xml.find("</catalog>")}};
    for (const auto& f : formats) {
        // Limits the work to at most 400 cuts per archive: 4000 bytes give a step of 11. The added
        // 1 keeps the step above zero for archives shorter than 400 bytes, where the loop would
        // otherwise not end.
        const std::size_t step = f.archive.size() / 400 + 1;
        for (std::size_t cut = 0; cut < f.complete; cut += step) {
            // The archive is cut before archive_file wraps it, so the version handed over stays
            // intact and the damage lies in the archive itself.
            const std::string bytes = archive_file(f.version, f.archive.substr(0, cut));
            EXPECT_THROW(load_catalog_from_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end())),
                         std::exception)
                << int(f.version) << " cut at " << cut;
        }
    }
}

TEST(CatalogArchive, GarbageThrows)
{
    const std::string text_head = "22 serialization::archive 15 ";
    const std::string xml_head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                 "<!DOCTYPE boost_serialization>\n"
                                 "<boost_serialization signature=\"serialization::archive\" version=\"15\">\n";
    // The cases run from empty input through damaged signatures to a proper head with broken
    // content behind it. The kind of exception is left open as long as it derives from
    // std::exception.
    const std::pair<char, std::string> cases[] = {
        {'\2', ""},
        {'\2', "not an archive at all"},
        {'\2', "4000000000 serialization::archive 15"},
        {'\2', text_head + "0 1 9 x y z"},
        {'\2', text_head + "0 1 9\n0 0  0 0 4000000000 V"},
        {'\2', text_head + "0 1 9\n0 0  0 0 -1 V"},
        {'\2', std::string(64, '\xff')},
        {'\0', ""},
        {'\0', "<?xml"},
        {'\0', xml_head},
        {'\0', xml_head + "<catalog class_id=\"0\" tracking_level=\"1\" version=\"9\" object_id=\"_0\"><file_name>"},
        {'\0', xml_head + "<catalog class_id=\"0\" tracking_level=\"1\" version=\"99\" object_id=\"_0\">"},
        {'\0', xml_head + "<<<<>>>>"},
    };
    for (const auto& c : cases) {
        const std::string bytes = archive_file(c.first, c.second);
        EXPECT_THROW(load_catalog_from_bytes(std::vector<unsigned char>(bytes.begin(), bytes.end())), std::exception)
            << c.second;
    }
}

TEST(CatalogArchive, NumbersReadAsTheStreamReadsThem)
{
    // Numbers as the text archive writes them (17 significant digits), as people write them,
    // and at the edges of the range; the stream's own reader gives the expected value, bit for
    // bit, and where the next read starts.
    std::vector<std::string> tokens = {"0",     "-0",     "1",      "+2.5",   "1e0",    ".5",     "5.",
                                       "-7.25e-3", "1E+300", "4.9406564584124654e-324",
                                       "2.2250738585072009e-308", "1.7976931348623157e+308", "0.1"};
    // A fixed non-zero start makes the sequence the same on each run, so a failing token can be
    // reproduced. Zero would not do, as the shifts and xors below would keep it at zero.
    std::uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 2000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double d;
        // Using the random bits directly as a double spreads the values over the whole exponent
        // range, very small and very large ones included.
        std::memcpy(&d, &bits, sizeof d);
        // Bit patterns for infinity and NaN have no decimal digits to read back.
        if (!std::isfinite(d)) continue;
        std::ostringstream out;
        out.precision(17);
        // Each value gives two tokens, one in scientific form and one as a float in the default
        // form. A double too large for a float becomes infinity, and its token "inf" then takes
        // the refusal branch below.
        out << std::scientific << d << ' ' << std::defaultfloat << static_cast<float>(d);
        std::istringstream split(out.str());
        std::string a, b;
        split >> a >> b;
        tokens.push_back(a);
        tokens.push_back(b);
    }
    for (const std::string& t : tokens) {
        for (bool single : {false, true}) {
            std::istringstream expected_in(" \n" + t + " 7");
            std::istringstream in(" \n" + t + " 7");
            double expected = 0.0;
            if (single) {
                // Reads straight into a float, because rounding to double first and then to float
                // can differ in the last bit. Widening the result to double is exact, so the
                // comparison of bits still holds.
                float f = 0.0f;
                expected_in >> f;
                expected = f;
            } else {
                expected_in >> expected;
            }
            // Some tokens are valid as double but not as float: 1.7976931348623157e+308 is beyond
            // the float range, so there the reader has to throw.
            if (!expected_in) {
                EXPECT_THROW(detail::read_decimal(in, single), boost::archive::archive_exception) << t;
                continue;
            }
            const double read = detail::read_decimal(in, single);
            // Comparing bytes tells -0 from 0, which the equality operator treats as the same.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << t << (single ? " as float" : "");
            int next = 0;
            in >> next;
            // Unlike in the integer test, a token that was accepted here is a complete number, so
            // the next read must give exactly 7.
            EXPECT_EQ(next, 7) << t;
        }
    }
    // Blank input, text without a digit where the number should start, and a value beyond the
    // largest double, about 1.8e308.
    for (const char* bad : {"", "   ", "x1", "-", ".", "e5", "1e999"}) {
        std::istringstream in(bad);
        EXPECT_THROW(detail::read_decimal(in, false), boost::archive::archive_exception) << bad;
    }
}

// Counts, versions, ids and flags at the edges of every integer width the archives store.
TEST(CatalogArchive, IntegersReadAsTheStreamReadsThem)
{
    // Limits stand next to the first value beyond them, such as 32767 and 32768. The expected
    // result comes from the stream for each type, so the list also holds where long has 32 bits on
    // one platform and 64 on another.
    const std::vector<std::string> tokens = {
        "0", "-0", "+0", "1", "-1", "+17", "007", "2", "1x", "1.5", "-", "+", "x", "- 1", "32767", "32768",
        "-32768", "-32769", "65535", "65536", "-65535", "2147483647", "2147483648", "-2147483648",
        "-2147483649", "4294967295", "4294967296", "-4294967295", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "18446744073709551615", "18446744073709551616",
        "-18446744073709551615", "99999999999999999999999"};
    expect_read_as_the_stream_reads<short>(tokens, "short");
    expect_read_as_the_stream_reads<unsigned short>(tokens, "unsigned short");
    expect_read_as_the_stream_reads<int>(tokens, "int");
    expect_read_as_the_stream_reads<unsigned int>(tokens, "unsigned int");
    expect_read_as_the_stream_reads<long>(tokens, "long");
    expect_read_as_the_stream_reads<unsigned long>(tokens, "unsigned long");
    expect_read_as_the_stream_reads<long long>(tokens, "long long");
    expect_read_as_the_stream_reads<unsigned long long>(tokens, "unsigned long long");
    // As a bool the stream accepts the values 0 and 1; a token such as 2 or 17 sets its fail bit,
    // so the archive has to throw for it.
    expect_read_as_the_stream_reads<bool>(tokens, "bool");
}

} // namespace catalog_iarchive_test
