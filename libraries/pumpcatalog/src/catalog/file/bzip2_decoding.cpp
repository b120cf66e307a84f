#include "bzip2_decoding.h"

#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/optional.hpp>

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

namespace io = boost::iostreams;

namespace {

// What the decoder makes at a time.
constexpr std::size_t decoded_bytes = 64 * 1024;

// What the library answered, as its stream filter used to report it.
void check(int result)
{
    if (result == BZ_MEM_ERROR) throw std::bad_alloc();
    if (result != BZ_OK && result != BZ_STREAM_END) throw io::bzip2_error(result);
}

// The library's decoder state, ended however the decoding ends.
class bzip2_stream {
public:
    bzip2_stream() { start(); }
    ~bzip2_stream() { BZ2_bzDecompressEnd(&s_); }
    bzip2_stream(const bzip2_stream&) = delete;
    bzip2_stream& operator=(const bzip2_stream&) = delete;

    // A stream that follows the one just ended starts afresh.
    void restart()
    {
        BZ2_bzDecompressEnd(&s_);
        start();
    }
    bz_stream& get() { return s_; }

private:
    void start()
    {
        s_ = bz_stream{};
        check(BZ2_bzDecompressInit(&s_, 0, 0));
    }

    bz_stream s_;
};

// Straight through the library: its stream filter took half again as long.
void decode_in_order(const std::string& packed, byte_sink& sink)
{
    std::vector<char> out(decoded_bytes);
    bzip2_stream stream;
    bz_stream& s = stream.get();
    const char* next = packed.data();
    std::size_t left = packed.size();
    for (;;) {
        const auto offered = static_cast<unsigned>(std::min<std::size_t>(left, UINT_MAX));
        s.next_in = const_cast<char*>(next);
        s.avail_in = offered;
        s.next_out = out.data();
        s.avail_out = static_cast<unsigned>(out.size());
        const int result = BZ2_bzDecompress(&s);
        const std::size_t used = offered - s.avail_in;
        const std::size_t made = out.size() - s.avail_out;
        next += used;
        left -= used;
        // What was made before a damaged block was found is handed on as a block decoded on its
        // own would be.
        if (made > 0) sink.write(out.data(), made);
        check(result);
        if (result == BZ_STREAM_END) {
            if (left == 0) return;
            stream.restart();
        } else if (used == 0 && made == 0) {
            // Nothing more to read and nothing more made: the stream was cut.
            throw io::bzip2_error(BZ_UNEXPECTED_EOF);
        }
    }
}

// Passes on what comes after the bytes already handed over.
class skipping_sink : public byte_sink {
public:
    skipping_sink(byte_sink& sink, std::size_t skip) : sink_(sink), skip_(skip) {}
    void write(const char* bytes, std::size_t count) override
    {
        const std::size_t skipped = std::min(skip_, count);
        skip_ -= skipped;
        if (count > skipped) sink_.write(bytes + skipped, count - skipped);
    }

private:
    byte_sink& sink_;
    std::size_t skip_;
};

// The stream's markers: a block begins with the first, the stream ends with the second and its
// combined checksum. After the first block, neither need begin on a byte.
constexpr std::uint64_t block_magic = 0x314159265359;
constexpr std::uint64_t end_magic = 0x177245385090;
constexpr std::uint64_t magic_bits = 0xFFFFFFFFFFFF;
constexpr std::size_t header_bits = 32;
constexpr std::size_t magic_length = 48;
constexpr std::size_t crc_length = 32;

// 64 bits from byte `at` on, first bit highest; zeros past the end.
std::uint64_t word_at(const unsigned char* data, std::size_t size, std::size_t at)
{
    unsigned char bytes[8] = {};
    if (at + 8 <= size)
        std::copy(data + at, data + at + 8, bytes);
    else if (at < size)
        std::copy(data + at, data + size, bytes);
    std::uint64_t word = 0;
    for (const unsigned char b : bytes) word = word << 8 | b;
    return word;
}

// `count` (at most 56) bits from bit `at` on.
std::uint64_t bits_at(const unsigned char* data, std::size_t size, std::size_t at, std::size_t count)
{
    return word_at(data, size, at / 8) >> (64 - at % 8 - count) & ((std::uint64_t(1) << count) - 1);
}

class bit_writer {
public:
    explicit bit_writer(std::string& out) : out_(out) {}
    // At most 56 bits at a time.
    void put(std::uint64_t value, std::size_t count)
    {
        pending_ = pending_ << count | value;
        pending_count_ += count;
        while (pending_count_ >= 8) {
            pending_count_ -= 8;
            out_ += static_cast<char>(pending_ >> pending_count_ & 0xFF);
        }
        pending_ &= (std::uint64_t(1) << pending_count_) - 1;
    }
    // The last byte is filled with zeros, as the encoder leaves it.
    void flush()
    {
        if (pending_count_ > 0) put(0, 8 - pending_count_);
    }

private:
    std::string& out_;
    std::uint64_t pending_ = 0;
    std::size_t pending_count_ = 0;
};

struct block_span {
    std::size_t begin_bit; // at its marker
    std::size_t end_bit;   // at the next marker
    std::uint32_t crc;
};

struct stream_layout {
    char level;
    std::vector<block_span> blocks;
};

std::uint32_t combine(std::uint32_t combined, std::uint32_t block_crc)
{
    return (combined << 1 | combined >> 31) ^ block_crc;
}

// Where the blocks of a lone stream lie; nothing when anything is in doubt: no header, another
// stream or a second end after the first, bytes after the end, or block checksums that do not
// add up to the stream's. The decoding in order then finds what is wrong, as it always did.
boost::optional<stream_layout> find_blocks(const std::string& packed)
{
    const auto* data = reinterpret_cast<const unsigned char*>(packed.data());
    const std::size_t size = packed.size();
    if (!has_bzip2_header(packed)) return boost::none;
    if (size > std::numeric_limits<std::size_t>::max() / 8) return boost::none; // bits counted in size_t

    // A marker starting at any bit of byte i fills byte i + 1 with one of eight values: only
    // those bytes are looked at closer.
    std::array<bool, 256> may_start{};
    for (unsigned shift = 0; shift < 8; ++shift) {
        may_start[block_magic >> (32 + shift) & 0xFF] = true;
        may_start[end_magic >> (32 + shift) & 0xFF] = true;
    }
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
    for (std::size_t i = header_bits / 8; i + magic_length / 8 <= size; ++i) {
        if (!may_start[data[i + 1]]) continue;
        const std::uint64_t word = word_at(data, size, i);
        for (unsigned shift = 0; shift < 8; ++shift) {
            const std::uint64_t bits = word >> (16 - shift) & magic_bits;
            if (bits == block_magic) starts.push_back(i * 8 + shift);
            if (bits == end_magic) ends.push_back(i * 8 + shift);
        }
    }
    if (starts.empty() || starts.front() != header_bits || ends.size() != 1) return boost::none;
    const std::size_t end = ends.front();
    const std::size_t stream_bits = end + magic_length + crc_length;
    if (starts.back() >= end || stream_bits > size * 8 || size * 8 - stream_bits >= 8) return boost::none;

    stream_layout layout{packed[3], {}};
    std::uint32_t combined = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t next = k + 1 < starts.size() ? starts[k + 1] : end;
        // A block holds at least its marker, checksum, a header and its tables.
        if (next - starts[k] < magic_length + crc_length + 1 + 24) return boost::none;
        const auto crc = static_cast<std::uint32_t>(bits_at(data, size, starts[k] + magic_length, crc_length));
        layout.blocks.push_back({starts[k], next, crc});
        combined = combine(combined, crc);
    }
    if (combined != bits_at(data, size, end + magic_length, crc_length)) return boost::none;
    return layout;
}

// A block alone, as a stream of its own: header, the block's bits, end marker and, for a
// single block, its own checksum as the stream's. The library checks the block against it.
std::string block_stream(const std::string& packed, const stream_layout& layout, std::size_t index)
{
    const auto* data = reinterpret_cast<const unsigned char*>(packed.data());
    const block_span& block = layout.blocks[index];
    std::string stream = "BZh";
    stream += layout.level;
    stream.reserve(4 + (block.end_bit - block.begin_bit) / 8 + 12);
    bit_writer writer(stream);
    std::size_t at = block.begin_bit;
    for (; at + 32 <= block.end_bit; at += 32) writer.put(bits_at(data, packed.size(), at, 32), 32);
    if (at < block.end_bit) writer.put(bits_at(data, packed.size(), at, block.end_bit - at), block.end_bit - at);
    writer.put(end_magic, magic_length);
    writer.put(block.crc, crc_length);
    writer.flush();
    return stream;
}

// Passes everything on and counts it.
class counting_sink : public byte_sink {
public:
    counting_sink(byte_sink& sink, std::size_t& count) : sink_(sink), count_(count) {}
    void write(const char* bytes, std::size_t count) override
    {
        sink_.write(bytes, count);
        count_ += count;
    }

private:
    byte_sink& sink_;
    std::size_t& count_;
};

// Decoded bytes of the blocks ahead of the reader that may wait for it, all blocks together. One
// block can expand to some 46 MB: a block is never held whole, and a thread whose block is not
// the reader's waits while this much is waiting.
constexpr std::size_t held_ahead_bytes = 8 * 1024 * 1024;
// Each decoding thread holds the library's tables of a few MB as well.
constexpr unsigned most_threads = 4;

// The calling thread decodes the first block straight into the sink, so that its reader starts
// at once, while `threads` - 1 more decode the others in pieces, which the reader takes in order,
// each block as it comes. False at the first block that does not decode; `handed` then says how
// many bytes the sink has.
bool decode_side_by_side(const std::string& packed, const stream_layout& layout, unsigned threads, byte_sink& sink,
                         std::size_t& handed)
{
    enum class state { waiting, decoded, failed };
    struct slot {
        state now = state::waiting;
        std::deque<std::string> pieces;
    };
    const std::size_t count = layout.blocks.size();
    std::vector<slot> slots(count);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 1;    // the next block a thread takes
    std::size_t reading = 0; // the block the reader takes pieces of
    std::size_t held = 0;    // bytes in the slots' pieces
    bool stop = false;
    struct stopped {};

    // Puts a block's pieces in its slot, waiting while too much waits ahead of the reader.
    class slot_sink : public byte_sink {
    public:
        slot_sink(std::size_t block, slot& into, std::mutex& mutex, std::condition_variable& changed,
                  const std::size_t& reading, std::size_t& held, const bool& stop)
            : block_(block), into_(into), mutex_(mutex), changed_(changed), reading_(reading), held_(held), stop_(stop)
        {
        }
        void write(const char* bytes, std::size_t count) override
        {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The reader's own block goes on whenever the reader has taken what it made.
                changed_.wait(lock, [&] {
                    return stop_ || held_ + count <= held_ahead_bytes || (block_ == reading_ && into_.pieces.empty());
                });
                if (stop_) throw stopped();
                into_.pieces.emplace_back(bytes, count);
                held_ += count;
            }
            changed_.notify_all();
        }

    private:
        std::size_t block_;
        slot& into_;
        std::mutex& mutex_;
        std::condition_variable& changed_;
        const std::size_t& reading_;
        std::size_t& held_;
        const bool& stop_;
    };

    const auto work = [&]() noexcept {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stop && next < count) {
            const std::size_t k = next++;
            lock.unlock();
            bool decoded = true;
            try {
                slot_sink to_slot(k, slots[k], mutex, changed, reading, held, stop);
                decode_in_order(block_stream(packed, layout, k), to_slot);
            } catch (const stopped&) {
                return;
            } catch (...) {
                decoded = false;
            }
            lock.lock();
            slots[k].now = decoded ? state::decoded : state::failed;
            changed.notify_all();
        }
    };

    // Ends the threads on every way out, the sink's exceptions included.
    struct crew {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        std::vector<std::thread> threads;
        ~crew()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (auto& t : threads) t.join();
        }
    } crew{mutex, changed, stop, {}};
    try {
        for (std::size_t t = 1; t < std::min<std::size_t>(threads, count); ++t) crew.threads.emplace_back(work);
    } catch (const std::system_error&) {
        if (crew.threads.empty()) return false;
    }

    counting_sink counted(sink, handed);
    try {
        decode_in_order(block_stream(packed, layout, 0), counted);
    } catch (const io::bzip2_error&) {
        return false;
    }
    for (std::size_t k = 1; k < count; ++k) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            reading = k;
        }
        changed.notify_all();
        for (;;) {
            std::deque<std::string> taken;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return !slots[k].pieces.empty() || slots[k].now != state::waiting; });
                if (slots[k].pieces.empty()) {
                    if (slots[k].now == state::failed) return false;
                    break;
                }
                taken.swap(slots[k].pieces);
                for (const std::string& piece : taken) held -= piece.size();
            }
            changed.notify_all();
            for (const std::string& piece : taken) counted.write(piece.data(), piece.size());
        }
    }
    return true;
}

} // namespace

void bzip2_decode(const std::string& packed, byte_sink& sink, unsigned threads)
{
    std::size_t handed = 0;
    threads = std::min(threads, most_threads);
    if (threads > 1) {
        const auto layout = find_blocks(packed);
        if (layout && layout->blocks.size() > 1 && decode_side_by_side(packed, *layout, threads, sink, handed)) return;
    }
    skipping_sink rest(sink, handed);
    decode_in_order(packed, rest);
}

bool has_bzip2_header(const std::string& packed)
{
    return packed.size() >= 4 && packed.compare(0, 3, "BZh") == 0 && packed[3] >= '1' && packed[3] <= '9';
}

unsigned bzip2_decoding_threads() { return std::max(1u, std::min(std::thread::hardware_concurrency(), most_threads)); }

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
