/*
 * Packs catalog payloads with bzip2 when that saves space, and unpacks them either whole into a
 * string or piece by piece on a worker thread while an archive reads. In the streamed case the
 * worker fills pieces, passes them through a bounded queue, and the reader draws on them as a
 * stream buffer. Both sides share one mutex and one condition variable for the queue and the end
 * flags. Damage looks like a plain end of input during reading, so the reader has to call finish
 * to learn of it.
 */
#include <tdr/pumpcatalog/catalog/file/compressor.h>

#include "bzip2_decoding.h"

#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace file {

namespace io = boost::iostreams;

namespace {

constexpr std::streamsize buffer_size = 4096;
// Decoded pieces waiting for the reader: enough to keep both threads busy, little memory.
constexpr std::size_t waiting_pieces = 4;

// Decodes on a thread of its own while the archive reads. The decoder waits while
// `waiting_pieces` pieces are unread; looking ahead takes pieces off the queue for the reader,
// so it never waits on a full queue.
class bzip2_payload : public payload_input {
public:
    bzip2_payload(std::string packed, std::size_t piece_bytes, unsigned threads)
        : packed_(std::move(packed)), piece_bytes_(piece_bytes), threads_(threads)
    {
        worker_ = std::thread([this] { decode(); });
    }

    // A decoder blocked on a full queue wakes, sees reader_gone_ and unwinds, so the join cannot
    // hang when the reader stops early. After finish the thread is already joined, hence the
    // joinable test.
    ~bzip2_payload() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reader_gone_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    // Counts the unread bytes of the current piece and those set aside, then takes more pieces
    // until the sum suffices. With 10 bytes unread, pieces of 100 and a request for 150, two
    // pieces go to ahead_ and the sum is 210. On false, the pieces taken stay readable.
    bool has_at_least(std::size_t bytes) override
    {
        std::size_t have = static_cast<std::size_t>(egptr() - gptr()) + ahead_bytes_;
        while (have < bytes) {
            std::string piece;
            if (!take(piece)) return false;
            have += piece.size();
            ahead_bytes_ += piece.size();
            ahead_.push_back(std::move(piece));
        }
        return true;
    }

    // Drains what is unread, because a decoder waiting on a full queue would otherwise never end.
    // The outcome fields are read without the lock, which is sound only after the join. A second
    // call reports the same outcome again, as catalog_file::load may need.
    void finish() override
    {
        for (std::string piece; take(piece);) {
        }
        ahead_.clear();
        ahead_bytes_ = 0;
        current_.clear();
        setg(nullptr, nullptr, nullptr);
        if (worker_.joinable()) worker_.join();
        if (damaged_) throw payload_damaged();
        if (error_) std::rethrow_exception(error_);
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // Pieces set aside by has_at_least are older than those in the queue, so they must be read
        // first.
        if (!ahead_.empty()) {
            current_ = std::move(ahead_.front());
            ahead_.pop_front();
            ahead_bytes_ -= current_.size();
        } else if (!take(current_)) {
            setg(nullptr, nullptr, nullptr);
            return traits_type::eof();
        }
        // Pieces are never empty, since the decoder hands over only full ones and a non-empty
        // rest, so the first byte exists.
        char* begin = &current_[0];
        setg(begin, begin, begin + current_.size());
        return traits_type::to_int_type(*begin);
    }

private:
    // Thrown by hand_over to leave bzip2_decode from within its sink once nobody reads any more.
    struct reader_gone {};

    // The decoder's sink: hands over full pieces.
    struct piece_sink : byte_sink {
        explicit piece_sink(bzip2_payload* owner) : owner(owner) {}
        void write(const char* bytes, std::size_t count) override { owner->produce(bytes, count); }
        bzip2_payload* owner;
    };

    // Nothing may escape, as an exception leaving a thread function ends the program. The outcome
    // is stored before ended_ is set, so a reader that sees the end also finds its cause. On
    // damage the unfinished piece is dropped.
    void decode() noexcept
    {
        try {
            piece_sink sink(this);
            bzip2_decode(packed_, sink, threads_);
            if (!pending_.empty()) hand_over();
        } catch (const reader_gone&) {
        } catch (const io::bzip2_error&) {
            std::lock_guard<std::mutex> lock(mutex_);
            damaged_ = true;
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }

    // With pieces of 8 bytes, 5 pending and 10 arriving, 3 bytes complete a piece and the other 7
    // stay pending.
    void produce(const char* s, std::size_t n)
    {
        while (n > 0) {
            const std::size_t part = std::min(n, piece_bytes_ - pending_.size());
            pending_.append(s, part);
            s += part;
            n -= part;
            if (pending_.size() == piece_bytes_) hand_over();
        }
    }

    void hand_over()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return reader_gone_ || queue_.size() < waiting_pieces; });
        if (reader_gone_) throw reader_gone();
        queue_.push_back(std::move(pending_));
        // A moved-from string has unspecified contents, so it is emptied before the next piece is
        // gathered.
        pending_.clear();
        lock.unlock();
        changed_.notify_all();
    }

    // The next decoded piece; false once the decoder has ended and everything was taken.
    bool take(std::string& piece)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !queue_.empty() || ended_; });
        // The queue is asked before the end flag counts, so pieces queued before the decoder ended
        // are still delivered.
        if (queue_.empty()) return false;
        piece = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    const std::string packed_;
    const std::size_t piece_bytes_;
    const unsigned threads_;

    // Guards the queue, the three flags and error_ for as long as the worker runs.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    bool ended_ = false;
    bool reader_gone_ = false;
    bool damaged_ = false;
    std::exception_ptr error_;

    std::string pending_; // the decoder's
    std::string current_; // the reader's, from here on
    std::deque<std::string> ahead_;
    std::size_t ahead_bytes_ = 0;

    std::thread worker_; // started last, once everything above exists
};

} // namespace

string_payload::string_payload(std::string bytes) : bytes_(std::move(bytes))
{
    // The read area points into bytes_, which must therefore stay unchanged; for an empty string
    // it stays null and the first read meets the end.
    if (!bytes_.empty()) setg(&bytes_[0], &bytes_[0], &bytes_[0] + bytes_.size());
}

bool string_payload::has_at_least(std::size_t bytes) { return static_cast<std::size_t>(egptr() - gptr()) >= bytes; }

// The default for a compressor without streaming of its own: everything is unpacked before the
// first read.
std::unique_ptr<payload_input> compressor::open(std::string packed) const
{
    return std::make_unique<string_payload>(decompress(std::move(packed)));
}

// Returns the plain text when packing does not make it strictly smaller, with no mark of which
// form was chosen.
std::string bzip2_compress_if_smaller(const std::string& plain)
{
    std::string packed;
    {
        io::filtering_ostream out;
        out.push(io::bzip2_compressor(io::bzip2_params(9, 30), buffer_size), buffer_size);
        out.push(io::back_inserter(packed), buffer_size);
        out.write(plain.data(), static_cast<std::streamsize>(plain.size()));
        out.reset(); // flushes the stream's end
    }
    return packed.size() < plain.size() ? packed : plain;
}

// Input that bzip2 cannot decode comes back unchanged, and whatever was decoded before the error
// is discarded. Zero threads selects the default count.
std::string bzip2_decompress_or_keep(const std::string& packed, unsigned threads)
{
    std::string plain;
    try {
        string_sink sink(plain);
        bzip2_decode(packed, sink, threads > 0 ? threads : bzip2_decoding_threads());
    } catch (const io::bzip2_error&) {
        return packed;
    }
    return plain;
}

// A piece size of zero becomes 1, because produce would loop for ever handing over empty pieces.
compressor_v1::compressor_v1(std::size_t piece_bytes, unsigned threads)
    : piece_bytes_(piece_bytes > 0 ? piece_bytes : 1), threads_(threads > 0 ? threads : bzip2_decoding_threads())
{
}

std::string compressor_v1::compress(std::string plain) const { return bzip2_compress_if_smaller(plain); }

std::string compressor_v1::decompress(std::string packed) const { return bzip2_decompress_or_keep(packed, threads_); }

std::unique_ptr<payload_input> compressor_v1::open(std::string packed) const
{
    // Without a bzip2 header the bytes are served as they stand, matching what decompress does
    // with input it cannot decode.
    if (!has_bzip2_header(packed)) return std::make_unique<string_payload>(std::move(packed));
    return std::make_unique<bzip2_payload>(std::move(packed), piece_bytes_, threads_);
}

} // namespace file
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
