// Archive catalogs read while their payload is still being decoded: the same catalogs and the
// same refusals as decoding the whole payload first, in pieces of any size, with the decoding
// thread ended on every path, and collections whose elements stay where the archive read them.

#include "archive_helpers.h"
#include "catalog/every_kind_catalog.h"
#include "../samples/demo_catalog.h"

#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <boost/serialization/split_member.hpp>
#include <gtest/gtest.h>

#include <bzlib.h>
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <istream>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

namespace streamed_payload_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using namespace tdr::pump_catalog::catalog::file;

namespace {

const std::string magic = "\xAC\xAC\xAC\xAC";

// A file of null encryption around a bzip2 layer holding `packed`.
std::string bzip2_file(const std::string& packed) { return magic + std::string(2, '\0') + '\x01' + packed; }

std::unique_ptr<catalog_file> reader(std::size_t piece_bytes, bool xml = false, unsigned threads = 0)
{
    auto file = std::make_unique<catalog_file>();
    file->add_encrypter(0, std::make_unique<null_encrypter>())
        .add_compressor(1, std::make_unique<compressor_v1>(piece_bytes, threads));
    if (xml)
        file->add_serializer(0, std::make_unique<boost_serializer<xml_archive>>());
    else
        file->add_serializer(2, std::make_unique<boost_serializer<text_archive>>());
    return file;
}

std::unique_ptr<CPumpCatalog> load_with(const catalog_file& file, const std::string& bytes)
{
    std::istringstream in(bytes);
    return file.load(in);
}

// The layer text of a catalog: serializer version byte and archive.
std::string layer_text(const CPumpCatalog& catalog, bool xml)
{
    return xml ? std::string(1, '\0') + boost_serializer<xml_archive>().save(&catalog)
               : std::string(1, '\x02') + boost_serializer<text_archive>().save(&catalog);
}

// bzip2 at a small block size, so that a few hundred kilobytes make several blocks.
std::string bzip2(const std::string& plain, int block_size = 1)
{
    namespace io = boost::iostreams;
    std::string packed;
    {
        io::filtering_ostream out;
        out.push(io::bzip2_compressor(io::bzip2_params(block_size)));
        out.push(io::back_inserter(packed));
        out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
    }
    return packed;
}

std::string read_all(std::streambuf& in)
{
    return std::string(std::istreambuf_iterator<char>(&in), std::istreambuf_iterator<char>());
}

// Text of a few hundred kilobytes with no runs and no period, so that no block repeats another.
std::string numbers_text(std::size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i) text += std::to_string(i * 7919 % 100003) + ' ';
    return text;
}

// Decoding block after block, as every payload was read before, and blocks side by side on more
// threads than a block-size-1 stream of a few hundred kilobytes has blocks.
const unsigned decoding_threads[] = {1, 2, 8};

// Where the block markers of a bzip2 stream begin, in bits, looked for one bit at a time.
std::vector<std::size_t> block_marker_bits(const std::string& packed)
{
    std::vector<std::size_t> found;
    std::uint64_t window = 0;
    for (std::size_t bit = 0; bit < packed.size() * 8; ++bit) {
        window = (window << 1 | (static_cast<unsigned char>(packed[bit / 8]) >> (7 - bit % 8) & 1)) & 0xFFFFFFFFFFFF;
        if (bit >= 47 && window == 0x314159265359) found.push_back(bit - 47);
    }
    return found;
}

void set_bits(std::string& packed, std::size_t at, std::size_t count)
{
    for (std::size_t bit = at; bit < at + count; ++bit) packed[bit / 8] = char(packed[bit / 8] | 0x80 >> bit % 8);
}

// Runs of one letter, a new letter every `run` bytes, at bzip2's largest block: each block
// expands as far as bzip2 lets a block, from a few dozen bytes to some 46 MB.
std::string bzip2_of_runs(std::size_t size, std::size_t run)
{
    bz_stream s{};
    if (BZ2_bzCompressInit(&s, 9, 0, 30) != BZ_OK) return {};
    std::string packed, chunk;
    char out[4096];
    std::size_t fed = 0;
    for (;;) {
        if (s.avail_in == 0 && fed < size) {
            const std::size_t n = std::min(run - fed % run, std::min<std::size_t>(size - fed, 1 << 20));
            chunk.assign(n, static_cast<char>('a' + fed / run));
            s.next_in = &chunk[0];
            s.avail_in = static_cast<unsigned>(n);
            fed += n;
        }
        s.next_out = out;
        s.avail_out = sizeof out;
        const int result = BZ2_bzCompress(&s, fed == size ? BZ_FINISH : BZ_RUN);
        packed.append(out, sizeof out - s.avail_out);
        if (result == BZ_STREAM_END) break;
        if (result != BZ_RUN_OK && result != BZ_FINISH_OK) {
            packed.clear();
            break;
        }
    }
    BZ2_bzCompressEnd(&s);
    return packed;
}

// The process's memory in pages it has touched.
std::size_t working_set()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

} // namespace

TEST(StreamedCatalogPayload, LoadsTheCatalogsTheWholePayloadGives)
{
    struct Case {
        const char* what;
        const CPumpCatalog* catalog;
        bool xml;
    };
    const CPumpCatalog every_kind = pumpcatalog_test::every_kind_catalog(false);
    const CPumpCatalog magnetic = pumpcatalog_test::every_kind_catalog(true);
    const auto demo = samples::make_demo_catalog(40);
    const Case cases[] = {
        {"every kind, text", &every_kind, false},
        {"every kind, magnetic, XML", &magnetic, true},
        {"demonstration pumps, text", demo.get(), false},
        {"demonstration pumps, XML", demo.get(), true},
    };
    for (const auto& c : cases) {
        const std::string text = layer_text(*c.catalog, c.xml);
        const std::string packed = compressor_v1().compress(text);
        ASSERT_EQ(packed.compare(0, 3, "BZh"), 0) << c.what;
        // The whole-payload path, as every catalog was read before.
        const boost_serializer<xml_archive> xml_reader;
        const boost_serializer<text_archive> text_reader;
        const serializer& whole_reader = c.xml ? static_cast<const serializer&>(xml_reader) : text_reader;
        const auto whole = whole_reader.load(compressor_v1().decompress(packed).substr(1));
        ASSERT_TRUE(*whole == *c.catalog) << c.what;
        // Small pieces put nearly every number and name across a piece's edge. Each piece is one
        // hand-over between the threads, which is slow under emulation: the tiniest go to the
        // smallest catalog.
        const std::vector<std::size_t> pieces =
            c.catalog == &every_kind && !c.xml ? std::vector<std::size_t>{7, 13, 65536} : std::vector<std::size_t>{1021, 65536};
        for (const std::size_t piece : pieces) {
            const auto loaded = load_with(*reader(piece, c.xml), bzip2_file(packed));
            ASSERT_TRUE(loaded) << c.what << ", pieces of " << piece;
            EXPECT_TRUE(*loaded == *whole) << c.what << ", pieces of " << piece;
        }
    }
}

TEST(StreamedCatalogPayload, PayloadsOfNoneOneAndManyBlocksReadWhole)
{
    const std::string many = numbers_text(450000);
    const struct {
        const char* what;
        std::string plain;
        std::string packed;
    } cases[] = {
        // The 14 bytes of an empty bzip2 stream: header, end-of-stream marker, checksum 0.
        {"no block", "", std::string("BZh1\x17\x72\x45\x38\x50\x90\0\0\0\0", 14)},
        {"one block", "\x02" "22 serialization::archive 15 1 0", bzip2("\x02" "22 serialization::archive 15 1 0")},
        {"five blocks", many, bzip2(many)},
        // A stream that follows another is read on, as a concatenating writer leaves them.
        {"two streams", "\x02" "22 serialization::archive 15 1 0" + many,
         bzip2("\x02" "22 serialization::archive 15 1 0") + bzip2(many)},
    };
    ASSERT_EQ(block_marker_bits(cases[2].packed).size(), 5u);
    for (const auto& c : cases)
        for (const unsigned threads : decoding_threads) {
            const std::string& packed = c.packed;
            EXPECT_EQ(compressor_v1(65536, threads).decompress(packed), c.plain) << c.what << ", threads " << threads;
            const std::vector<std::size_t> pieces =
                c.plain.size() < 100 ? std::vector<std::size_t>{1, 7, 65536} : std::vector<std::size_t>{4093, 65536};
            for (const std::size_t piece : pieces) {
                const auto payload = compressor_v1(piece, threads).open(packed);
                const std::size_t n = c.plain.size();
                EXPECT_TRUE(payload->has_at_least(n)) << c.what;
                EXPECT_FALSE(payload->has_at_least(n + 1)) << c.what;
                // Looking ahead takes nothing away from what is read.
                std::string head(std::min<std::size_t>(n, 10), '\0');
                EXPECT_EQ(payload->sgetn(&head[0], static_cast<std::streamsize>(head.size())),
                          static_cast<std::streamsize>(head.size()));
                EXPECT_TRUE(payload->has_at_least(n - head.size())) << c.what;
                EXPECT_EQ(head + read_all(*payload), c.plain) << c.what << ", pieces of " << piece;
                EXPECT_NO_THROW(payload->finish()) << c.what;
            }
        }
    // Input without a bzip2 header is read as it stands.
    const auto plain = compressor_v1().open("\x02" "22 serialization");
    EXPECT_EQ(read_all(*plain), "\x02" "22 serialization");
}

TEST(StreamedCatalogPayload, DamagedStreamsAreRefusedAsBefore)
{
    const auto demo = samples::make_demo_catalog(6);
    const std::string packed = bzip2(layer_text(*demo, false), 9);
    ASSERT_GT(packed.size(), 200u);
    // Several blocks, for damage the decoding side by side meets in one block among others.
    const std::string many = bzip2(layer_text(*samples::make_demo_catalog(40), false));
    const auto marks = block_marker_bits(many);
    ASSERT_GE(marks.size(), 3u);
    // Where a block's sorted text begins, past the end of any block.
    const auto origin_out_of_range = [&](std::size_t block) {
        std::string bad = many;
        set_bits(bad, marks[block] + 48 + 32 + 1, 24);
        return bad;
    };
    const std::string bad_origin = origin_out_of_range(2);
    std::string bad_block_crc = many;
    bad_block_crc[(marks[1] + 48) / 8 + 2] ^= 0x04;
    const auto wrong_stream_checksum = [](const std::string& p) {
        return p.substr(0, p.size() - 3) + char(p[p.size() - 3] ^ 0x01) + p.substr(p.size() - 2);
    };
    const std::size_t in_third = marks[2] / 8 + 200;
    const struct {
        const char* what;
        std::string packed;
    } cases[] = {
        {"a changed byte inside the block", packed.substr(0, 120) + char(packed[120] ^ 0x10) + packed.substr(121)},
        {"a wrong stream checksum", wrong_stream_checksum(packed)},
        {"a cut stream", packed.substr(0, packed.size() - 20)},
        {"bytes after the stream", packed + "trailing"},
        {"a header alone", "BZh9"},
        {"a changed byte inside the third block", many.substr(0, in_third) + char(many[in_third] ^ 0x10) +
                                                      many.substr(in_third + 1)},
        {"the first block's origin out of range", origin_out_of_range(0)},
        {"the third block's origin out of range", bad_origin},
        {"a wrong checksum of the second block", bad_block_crc},
        {"a wrong checksum of a stream of blocks", wrong_stream_checksum(many)},
        {"a stream of blocks cut in its last block", many.substr(0, many.size() - 20)},
        {"bytes after a stream of blocks", many + "trailing"},
    };
    for (const auto& c : cases)
        for (const unsigned threads : decoding_threads) {
            // Decoded whole, the payload is taken as it stands, and its 'B' is no serializer.
            ASSERT_EQ(compressor_v1(65536, threads).decompress(c.packed), c.packed) << c.what << ", threads " << threads;
            for (const std::size_t piece : {std::size_t(4093), std::size_t(65536)}) {
                try {
                    load_with(*reader(piece, false, threads), bzip2_file(c.packed));
                    ADD_FAILURE() << c.what << ": loaded";
                } catch (const unsupported_serializer_version& e) {
                    EXPECT_EQ(e.version(), 'B') << c.what;
                    EXPECT_STREQ(e.what(), "Unsupported serializer") << c.what;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << c.what << ": other refusal " << e.what();
                }
                // Reading only the header still refuses damage anywhere in the stream.
                std::istringstream in(bzip2_file(c.packed));
                EXPECT_THROW(reader(piece, false, threads)->read_header(in), unsupported_serializer_version) << c.what;
            }
        }

    // A block refused after those before it were handed on: the reader has them once, as
    // decoding in order gives them, and then the refusal.
    const auto read_until_refused = [&](unsigned threads) {
        const auto payload = compressor_v1(4093, threads).open(bad_origin);
        const std::string read = read_all(*payload);
        EXPECT_THROW(payload->finish(), payload_damaged) << "threads " << threads;
        return read;
    };
    const std::string in_order = read_until_refused(1);
    const std::string plain = compressor_v1().decompress(many);
    ASSERT_GT(in_order.size(), 0u);
    ASSERT_LT(in_order.size(), plain.size());
    EXPECT_EQ(in_order, plain.substr(0, in_order.size()));
    for (const unsigned threads : {2u, 8u}) EXPECT_EQ(read_until_refused(threads), in_order) << "threads " << threads;

    // An archive refused for its own content, in a sound stream, keeps its own refusal.
    std::string text = layer_text(*demo, false);
    text.replace(text.find("serialization::archive"), 22, "serialization::junk!!!");
    EXPECT_THROW(load_with(*reader(7), bzip2_file(bzip2(text))), boost::archive::archive_exception);
}

TEST(StreamedCatalogPayload, TheDecoderEndsOnEveryPathAndLoadsRunSideBySide)
{
    // Left with the decoder waiting on unread pieces: destroying the payload ends it.
    std::string plain(300000, 'x');
    for (std::size_t i = 0; i < plain.size(); i += 17) plain[i] = char('a' + i % 23);
    const std::string packed = bzip2(plain);
    {
        const auto payload = compressor_v1(16).open(packed);
        char some[5];
        EXPECT_EQ(payload->sgetn(some, 5), 5);
    }
    // A refused archive: its text ends in the middle of the catalog.
    const auto demo = samples::make_demo_catalog(30);
    std::string text = layer_text(*demo, false);
    text.resize(text.size() / 2);
    EXPECT_THROW(load_with(*reader(64), bzip2_file(bzip2(text))), boost::archive::archive_exception);

    // Two loads at once, each with its own decoder.
    const std::string file = bzip2_file(compressor_v1().compress(layer_text(*demo, false)));
    std::unique_ptr<CPumpCatalog> other;
    std::thread side([&] {
        try {
            other = load_with(*reader(4096), file);
        } catch (...) {
        }
    });
    const auto here = load_with(*reader(4096), file);
    side.join();
    ASSERT_TRUE(here && other);
    EXPECT_TRUE(*here == *demo);
    EXPECT_TRUE(*other == *demo);
}

// A stream of a few hundred bytes whose blocks expand to some 46 MB each, read by a reader that
// stops after its first piece: the blocks decoded ahead of it wait in a few MB, not whole, and
// every way of decoding gives the same bytes.
TEST(StreamedCatalogPayload, BlocksDecodedAheadOfASlowReaderHoldAFewMegabytes)
{
    const std::size_t run = 40000000, size = 3 * run;
    const std::string packed = bzip2_of_runs(size, run);
    ASSERT_GT(packed.size(), 0u);
    ASSERT_LT(packed.size(), 1000u);
    ASSERT_EQ(block_marker_bits(packed).size(), 3u);
    // MB more at the peak than before the payload was opened.
    const auto read_slowly = [&](unsigned threads) {
        SCOPED_TRACE(threads);
        const std::size_t before = working_set();
        EXPECT_GT(before, 0u);
        const auto payload = compressor_v1(65536, threads).open(packed);
        std::vector<char> piece(1 << 20);
        std::size_t read = 0, wrong = 0, most = 0;
        const auto take = [&] {
            const auto n = static_cast<std::size_t>(payload->sgetn(piece.data(), static_cast<std::streamsize>(piece.size())));
            for (std::size_t i = 0; i < n; ++i)
                if (piece[i] != static_cast<char>('a' + (read + i) / run)) ++wrong;
            read += n;
            most = std::max(most, working_set());
            return n;
        };
        EXPECT_GT(take(), 0u);
        // The reader waits until the decoding threads have gone as far ahead as they go.
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t last = 0, quiet = 0; quiet < 4 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60);) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::size_t now = working_set();
            quiet = now < last + (1 << 20) ? quiet + 1 : 0;
            last = now;
            most = std::max(most, now);
        }
        while (take() > 0) {
        }
        EXPECT_NO_THROW(payload->finish());
        EXPECT_EQ(read, size);
        EXPECT_EQ(wrong, 0u);
        return (static_cast<double>(most) - static_cast<double>(before)) / (1 << 20);
    };
    // Once first, so that the heaps have grown as far as any reading makes them (under Wine's
    // heap checks freed blocks wait a while before they are used again).
    read_slowly(1);
    for (const unsigned threads : {1u, 4u, 8u}) {
        // One block whole would be 46 MB; the library's tables take some 4 MB a thread.
        const double grew = read_slowly(threads);
        EXPECT_LT(grew, 40.0) << "MB more at the peak on " << threads << " threads";
        std::printf("threads %u: %.1f MB more at the peak\n", threads, grew);
    }
}

namespace stable_fixture {

struct item {
    int value = 0;
    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        ar& BOOST_SERIALIZATION_NVP(value);
    }
};

// Elements read through the bounded reader, then named again through pointers.
struct holder {
    std::vector<item> items;
    item* first = nullptr;
    item* last = nullptr;
    template <class Archive>
    void serialize(Archive& ar, unsigned)
    {
        bounded_vector<item> bounded(items);
        ar& boost::serialization::make_nvp("items", bounded) & BOOST_SERIALIZATION_NVP(first) &
            BOOST_SERIALIZATION_NVP(last);
    }
};

} // namespace stable_fixture

TEST(StableCollectionStorage, ReferencesIntoAReadCollectionReachItsElements)
{
    stable_fixture::holder h;
    for (int i = 0; i < 300; ++i) h.items.push_back({i * 3});
    h.first = &h.items.front();
    h.last = &h.items.back();
    const std::string text = [&] {
        std::ostringstream out;
        {
            boost::archive::text_oarchive ar(out);
            ar << h;
        }
        return out.str();
    }();
    const auto check = [](const stable_fixture::holder& loaded, const char* what) {
        ASSERT_EQ(loaded.items.size(), 300u) << what;
        EXPECT_EQ(loaded.first, &loaded.items.front()) << what;
        EXPECT_EQ(loaded.last, &loaded.items.back()) << what;
        EXPECT_EQ(loaded.items[299].value, 897) << what;
    };
    {
        std::istringstream in(text);
        catalog_text_iarchive ar(in);
        stable_fixture::holder loaded;
        ar >> loaded;
        check(loaded, "string stream");
    }
    {
        const auto payload = compressor_v1(5).open(bzip2(text));
        std::istream in(payload.get());
        catalog_text_iarchive ar(in);
        stable_fixture::holder loaded;
        ar >> loaded;
        check(loaded, "streamed payload");
    }
    check(pumpcatalog_test::xml_round_trip(h), "XML");
    {
        // The library's own reader checks no count: the storage is reserved for it all the same,
        // so the elements read first stay where the archive recorded them while the rest arrive.
        std::istringstream in(text);
        boost::archive::text_iarchive ar(in);
        stable_fixture::holder loaded;
        ar >> loaded;
        check(loaded, "library's archive");
    }

    // A count the rest of the streamed input cannot hold is refused before anything is reserved.
    std::string crafted = text;
    const auto at = crafted.find(" 300 0 ");
    ASSERT_NE(at, std::string::npos);
    crafted.replace(at, 7, " 99999999 0 ");
    const auto payload = compressor_v1(64).open(bzip2(crafted));
    std::istream in(payload.get());
    catalog_text_iarchive ar(in);
    stable_fixture::holder loaded;
    EXPECT_THROW(ar >> loaded, boost::archive::archive_exception);
}

} // namespace streamed_payload_test
