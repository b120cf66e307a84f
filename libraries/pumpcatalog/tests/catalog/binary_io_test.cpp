/*
 * Tests the reader and writer of zero-run coded record files against an independent fixture
 * writer. The codec tests call Encode and Decode on buffers in memory; the file tests build framed
 * records with the fixture, write them to a scratch folder and read them back through
 * CBinaryDiskIO. Reads depend on the reader's current record, so the order of calls within a test
 * matters. Buffers are prefilled with a marker byte, so that a byte written too far, or not
 * written at all, shows up in the comparison.
 */
#include "legacy_catalog_writer.h"

#include <tdr/pumpcatalog/catalog/binary_io.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <numeric>

namespace binary_io_test {

using namespace legacy_fixture;
using tdr::pump_catalog::catalog::CBinaryDiskIO;
using tdr::testing::scratch_folder;

namespace {

// With start at 1 the values run 1 to 200 and repeat, so no byte is zero and the zero-run code
// leaves the data at its own length. A start above 56 would wrap past 255 and bring zeros in.
bytes counting(std::size_t n, std::uint8_t start = 1)
{
    bytes b(n);
    for (std::size_t k = 0; k < n; ++k) b[k] = std::uint8_t(start + k % 200);
    return b;
}

bytes joined(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The range constructor keeps embedded zero bytes, which a conversion from a C string would cut
// off.
std::string as_text(const bytes& b) { return std::string(b.begin(), b.end()); }

} // namespace

TEST(RecordCodec, EncodesZeroRunsAndDecodesThemBack)
{
    struct Case {
        const char* what;
        bytes plain;
        bytes stored;
    };
    // A run is stored as a zero and a one-byte count, so it splits at 255: 300 zeros become 255 +
    // 45, the 45 being 0x2D. A single zero grows to two bytes.
    const Case cases[] = {
        {"no zeros", {0x61, 0x62, 0x63}, {0x61, 0x62, 0x63}},
        {"300 zeros", bytes(300, 0), {0x00, 0xFF, 0x00, 0x2D}},
        {"255 zeros", bytes(255, 0), {0x00, 0xFF}},
        {"256 zeros", bytes(256, 0), {0x00, 0xFF, 0x00, 0x01}},
        {"zeros inside", {0x01, 0x00, 0x00, 0x02}, {0x01, 0x00, 0x02, 0x02}},
        {"zero at the end", {0x07, 0x00}, {0x07, 0x00, 0x01}},
        {"empty", {}, {}},
    };
    CBinaryDiskIO io("unused");
    for (const Case& c : cases) {
        // The worst input alternates zeros with other bytes, and each lone zero takes two bytes.
        // Three bytes 0, x, 0 need five, which is exactly 3 + 1 + 1. The extra 1 also gives the
        // empty case a real buffer.
        bytes out(c.plain.size() + c.plain.size() / 2 + 1, 0xEE);
        const int n = io.Encode(c.plain.data(), int(c.plain.size()), out.data());
        out.resize(std::size_t(n));
        EXPECT_EQ(out, c.stored) << c.what;
        // The test writer's code must agree with the reader's, or every fixture below is wrong.
        EXPECT_EQ(zero_run_code(c.plain), c.stored) << c.what;

        bytes back(c.plain.size(), 0xEE);
        io.Decode(back.data(), int(back.size()), c.stored.data(), int(c.stored.size()));
        EXPECT_EQ(back, c.plain) << c.what;
    }
}

TEST(RecordCodec, DecodeStaysInsideBothBuffers)
{
    CBinaryDiskIO io("unused");
    struct Case {
        const char* what;
        bytes stored;
        int destination;
        bytes expected; // guard bytes 0xEE beyond the destination must stay
    };
    // Damaged or mismatched input must neither write past the destination nor read past the
    // source. In the first case a run of 255 is cut to the three bytes left after 0x05.
    const Case cases[] = {
        {"run longer than the destination", {0x05, 0x00, 0xFF}, 4, {0x05, 0, 0, 0}},
        {"bytes beyond the destination", {1, 2, 3, 4, 5, 6}, 3, {1, 2, 3}},
        {"zero without a count ends the input", {0x09, 0x00}, 4, {0x09, 0xEE, 0xEE, 0xEE}},
        {"zero count writes nothing", {0x00, 0x00, 0x08}, 3, {0x08, 0xEE, 0xEE}},
        {"short input leaves the rest", {0x03}, 3, {0x03, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        // Eight guard bytes follow the destination, and the expected bytes are padded with the
        // same marker, so one comparison checks both the result and the guard.
        bytes out(std::size_t(c.destination) + 8, 0xEE);
        // The source is copied to a buffer of exactly its length so that reading past it shows.
        std::vector<std::uint8_t> source(c.stored);
        io.Decode(out.data(), c.destination, source.data(), int(source.size()));
        bytes expected = c.expected;
        expected.resize(out.size(), 0xEE);
        EXPECT_EQ(out, expected) << c.what;
    }
}

TEST(RecordFile, ReadsRecordsInOrderIntoBuffersOfAnySize)
{
    scratch_folder dir;
    const bytes big = joined({counting(100), bytes(5000, 0), counting(52)}); // 5152 bytes
    const bytes mid = counting(1750, 7);
    const bytes huge = joined({bytes(39990, 0), counting(10)}); // longer than a signed 16-bit count
    dir.write("a.pmp", as_text(record_file({big, mid, huge})));

    CBinaryDiskIO io(dir.file("a.pmp"));
    bytes buffer(1760, 0xCC);
    // ReadFirst returns the bytes it delivered, here the 1760 that fit out of 5152, while ReadNext
    // returns only 1 or 0.
    EXPECT_EQ(io.ReadFirst(buffer.data(), 1760), 1760);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), big.begin()));
    EXPECT_EQ(io.GetPosition(), 0u);

    std::fill(buffer.begin(), buffer.end(), 0xCC);
    EXPECT_EQ(io.ReadNext(buffer.data(), 1760), 1);
    EXPECT_TRUE(std::equal(mid.begin(), mid.end(), buffer.begin()));
    EXPECT_EQ(bytes(buffer.begin() + 1750, buffer.end()), bytes(10, 0xCC)) << "bytes past the record are kept";
    const std::uint32_t second = io.GetPosition();
    // The position is the file offset of the current record's frame, so the second record starts
    // where the framed first one ends.
    EXPECT_EQ(second, framed(big).size());
    // The size is that of the decoded record. For the last record below it is 40000, although its
    // 39990 zeros take far fewer bytes in the file.
    EXPECT_EQ(io.GetRecordSize(-1), 1750u);

    bytes large(50000, 0xCC);
    EXPECT_EQ(io.ReadNext(large.data(), int(large.size())), 1);
    EXPECT_TRUE(std::equal(huge.begin(), huge.end(), large.begin()));
    EXPECT_EQ(io.GetRecordSize(-1), 40000u);
    const std::uint32_t last = io.GetPosition();

    EXPECT_EQ(io.ReadNext(buffer.data(), 1760), 0) << "after the last record";
    EXPECT_EQ(io.ReadNext(buffer.data(), 1760), 0);
    EXPECT_EQ(io.GetPosition(), last) << "the last record stays current";

    // Reading never moves the record position: the same record can be read again.
    std::fill(buffer.begin(), buffer.end(), 0);
    EXPECT_EQ(io.ReadRecord(buffer.data(), 1760, second), 1);
    EXPECT_TRUE(std::equal(mid.begin(), mid.end(), buffer.begin()));
    EXPECT_EQ(io.ReadFollowing(large.data(), int(large.size())), 1);
    EXPECT_EQ(io.GetPosition(), last);
    EXPECT_EQ(io.ReadFromStart(buffer.data(), 1760), 1);
    EXPECT_EQ(buffer[0], big[0]);

    // A closed file is opened again by the next read.
    io.Close();
    EXPECT_EQ(io.ReadFirst(buffer.data(), 1760), 1760);
    EXPECT_EQ(io.ReadNext(buffer.data(), 1760), 1);
}

TEST(RecordFile, RefusesDamagedAndTruncatedRecords)
{
    scratch_folder dir;
    // Forty bytes without a zero are stored unchanged, so cutting five from the end below surely
    // removes stored data.
    const bytes good = framed(counting(40));
    bytes truncated_body = framed(counting(40));
    truncated_body.resize(truncated_body.size() - 5);
    bytes wrong_magic = good;
    wrong_magic[3] = 0x01;
    // A stored length of 0xFFFF, far beyond the end of the file.
    bytes long_length = good;
    // Bytes 4 and 5 hold the stored length, after the four magic bytes.
    long_length[4] = 0xFF;
    long_length[5] = 0xFF;

    struct Case {
        const char* what;
        bytes content;
        int first;  // ReadFirst's result
        int next;   // ReadNext's result after it
        int record; // ReadRecord's result at 0
    };
    // A damaged first record makes all three calls return 0. Damage in the second leaves the first
    // readable: ReadFirst gives its 40 bytes, ReadNext gives 0, and ReadRecord at offset 0 still
    // succeeds afterwards.
    const Case cases[] = {
        {"empty file", {}, 0, 0, 0},
        {"magic AB AB 00 01", wrong_magic, 0, 0, 0},
        {"file ends inside the stored bytes", truncated_body, 0, 0, 0},
        {"stored length beyond the file", long_length, 0, 0, 0},
        {"header of a record only", bytes(good.begin(), good.begin() + 6), 0, 0, 0},
        {"second record truncated", joined({good, truncated_body}), 40, 0, 1},
        {"second record with a wrong magic", joined({good, wrong_magic}), 40, 0, 1},
    };
    for (const Case& c : cases) {
        dir.write("f.pmp", as_text(c.content));
        CBinaryDiskIO io(dir.file("f.pmp"));
        bytes buffer(100, 0);
        EXPECT_EQ(io.ReadFirst(buffer.data(), 100), c.first) << c.what;
        EXPECT_EQ(io.ReadNext(buffer.data(), 100), c.next) << c.what;
        EXPECT_EQ(io.ReadRecord(buffer.data(), 100, 0), c.record) << c.what;
    }

    CBinaryDiskIO missing(dir.file("missing.pmp"));
    bytes buffer(100, 0);
    EXPECT_EQ(missing.ReadFirst(buffer.data(), 100), 0);
    EXPECT_EQ(missing.ReadNext(buffer.data(), 100), 0);
    EXPECT_EQ(missing.GetRecordSize(-1), 0u);

    // The last case above left f.pmp with a good first record, so the zeros here come from the
    // file not having been opened and not from its content.
    CBinaryDiskIO never_opened(dir.file("f.pmp"));
    EXPECT_EQ(never_opened.ReadNext(buffer.data(), 100), 0) << "without a stream nothing is read";
    EXPECT_EQ(never_opened.GetRecordSize(-1), 0u);
}

TEST(RecordFile, WritesTheDocumentedFraming)
{
    scratch_folder dir;
    const bytes first = joined({counting(10), bytes(300, 0), counting(3)});
    const bytes second = {0x61, 0x62, 0x63};
    {
        // The inner scope destroys the writer before the file is read back. Closing between the
        // two writes checks that WriteAppend finds the end of an existing file by itself.
        CBinaryDiskIO io(dir.file("w.pmp"));
        EXPECT_EQ(io.WriteFirst(first.data(), int(first.size())), 1);
        io.Close();
        EXPECT_EQ(io.WriteAppend(second.data(), int(second.size())), 1);
    }
    EXPECT_EQ(dir.read("w.pmp"), as_text(record_file({first, second})));

    CBinaryDiskIO io(dir.file("w.pmp"));
    bytes buffer(400, 0);
    // The record of 313 bytes is shorter than the buffer, so the result is the record's length and
    // not the buffer's.
    EXPECT_EQ(io.ReadFirst(buffer.data(), 400), int(first.size()));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), buffer.begin()));
    EXPECT_EQ(io.ReadNext(buffer.data(), 400), 1);
    EXPECT_EQ(bytes(buffer.begin(), buffer.begin() + 3), second);
}

} // namespace binary_io_test
