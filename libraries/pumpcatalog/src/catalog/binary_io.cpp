/*
 * Stores records one after another in a binary file, each as a 4-byte magic, a 4-byte length word
 * and a body in which runs of zero bytes are shortened. Reading keeps two places: record_position
 * names the current record, while position is where the next bytes are taken from. ReadFirst,
 * ReadAt or ReadRecord opens the file; ReadNext and ReadFollowing then step on by adding the
 * stored length to the place of the body. Writing encodes the body first, because the length word
 * in front of it needs the encoded size.
 */
#include <tdr/pumpcatalog/catalog/binary_io.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

// Builds the value byte by byte, so the file's low-byte-first order holds on any host: 04 00 05 00
// gives 0x00050004.
std::uint32_t le32(const unsigned char* b)
{
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

void put_le32(unsigned char* b, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(v >> (8 * k));
}

// The largest stored length a record of n bytes can need.
std::size_t worst_stored_length(int n) { return std::size_t(n) + std::size_t(n) / 2 + 1; }

} // namespace

int CBinaryIO::ReadFromStart(void* buffer, int size)
{
    record_position = -1;
    return ReadRecord(buffer, size, -1);
}

std::uint32_t CBinaryIO::GetPosition() const { return static_cast<std::uint32_t>(record_position & 0xFFFFFFFF); }

int CBinaryIO::Close() { return CloseFile(); }

// Copies non-zero bytes as they are and turns a run of zeros into a 0 followed by its count, so 05
// 00 00 00 07 becomes 05 00 03 07. A lone zero grows to two bytes, which is why the output can
// need more room than count.
int CBinaryIO::Encode(const unsigned char* source, int count, unsigned char* output)
{
    int written = 0;
    int zeros = 0;
    int i = 0;
    while (i < count) {
        const unsigned char b = source[i];
        // The count has to fit one byte: at 255 the run is flushed and the 256th zero starts a new
        // one, giving 00 FF 00 01.
        if (b == 0 && zeros < 255) {
            ++zeros;
            ++i;
            continue;
        }
        if (zeros != 0) {
            output[written++] = 0;
            output[written++] = static_cast<unsigned char>(zeros);
            zeros = 0;
            continue; // the byte is looked at again
        }
        output[written++] = b;
        ++i;
    }
    if (zeros != 0) {
        output[written++] = 0;
        output[written++] = static_cast<unsigned char>(zeros);
    }
    return written;
}

// Stops when either side runs out; destination bytes beyond the decoded data keep what they held.
void CBinaryIO::Decode(unsigned char* destination, int destination_size, const unsigned char* source,
                       int source_length)
{
    int o = 0;
    int i = 0;
    while (o < destination_size && i < source_length) {
        if (source[i] != 0) {
            destination[o++] = source[i++];
            continue;
        }
        // A zero with no count byte after it ends the stored bytes.
        if (i + 1 >= source_length) break;
        // Cuts the run at the end of the destination, so a count larger than the room left does
        // not write past it.
        const int run = std::min<int>(source[i + 1], destination_size - o);
        std::memset(destination + o, 0, std::size_t(run));
        o += run;
        i += 2;
    }
}

CBinaryDiskIO::CBinaryDiskIO(const char* name) : file_name(name ? name : "") {}

CBinaryDiskIO::~CBinaryDiskIO() { CloseFile(); }

void CBinaryDiskIO::open_for_reading(bool rewind)
{
    if (!stream) {
        stream = std::make_unique<std::fstream>();
        stream->open(file_name, std::ios::in | std::ios::binary);
        measure_file();
    } else if (stream->is_open()) {
        if (rewind) position = 0;
    } else {
        stream->open(file_name, std::ios::in | std::ios::binary);
        if (stream->is_open())
            measure_file();
        else
            stream->setstate(std::ios::failbit);
    }
}

bool CBinaryDiskIO::reopen_if_closed()
{
    // Without a stream object nothing was opened yet and the call fails. After CloseFile the
    // object remains, so the file is opened again and measured.
    if (!stream) return false;
    if (!stream->is_open()) {
        stream->open(file_name, std::ios::in | std::ios::binary);
        if (!stream->is_open()) {
            stream->setstate(std::ios::failbit);
            return false;
        }
        measure_file();
    }
    return true;
}

void CBinaryDiskIO::measure_file()
{
    // Taken at every open, so that a file another program extended is seen whole on reopening.
    size_at_open = 0;
    position = 0;
    // -1 stands for an unknown place, so the next read seeks and the next head comes from the
    // file.
    stream_position = -1;
    cached_head_at = -1;
    if (!stream->is_open()) return;
    stream->seekg(0, std::ios::end);
    const std::streampos end = stream->tellg();
    if (end != std::streampos(-1)) size_at_open = static_cast<std::int64_t>(end);
}

bool CBinaryDiskIO::read_bytes(void* into, std::size_t count)
{
    if (!stream || stream->bad()) return false;
    // Seeks only when the stream is not already there: a walk through the records then reads
    // the file front to back without a single seek.
    if (stream_position != position || !stream->good()) {
        stream->clear();
        stream->seekg(position);
        if (!*stream) {
            stream_position = -1;
            return false;
        }
        stream_position = position;
    }
    if (!stream->read(static_cast<char*>(into), std::streamsize(count))) {
        // A failed read may have moved the stream, so its place is forgotten; position itself
        // stays where it was.
        stream_position = -1;
        return false;
    }
    position += std::int64_t(count);
    stream_position = position;
    return true;
}

// Leaves position just behind the head on success. The cached head serves ReadNext, which looks
// again at the record ReadCurrent has just read.
bool CBinaryDiskIO::read_record_head(std::uint32_t& length_word)
{
    if (cached_head_at == position && position >= 0) {
        length_word = cached_length_word;
        position += std::int64_t(header_size);
        return true;
    }
    const std::int64_t at = position;
    unsigned char b[header_size];
    if (!read_bytes(b, 4)) return false;
    if (le32(b) != record_magic) return false;
    if (!read_bytes(b + 4, 4)) return false;
    length_word = le32(b + 4);
    cached_head_at = at;
    cached_length_word = length_word;
    return true;
}

bool CBinaryDiskIO::skip_stored(std::uint32_t length_word)
{
    const std::int64_t next = position + stored_length(length_word);
    // A record that ends at or past the end of the file has nothing after it.
    if (next >= size_at_open) return false;
    position = next;
    return true;
}

int CBinaryDiskIO::ReadBody(void* buffer, int size, std::uint32_t length_word)
{
    if (!stream) return 0;
    const std::uint16_t stored = stored_length(length_word);
    if (position + stored > size_at_open) return 0;
    std::vector<unsigned char> bytes(stored);
    if (stored != 0 && !read_bytes(bytes.data(), stored)) return 0;
    Decode(static_cast<unsigned char*>(buffer), std::max(size, 0), bytes.data(), stored);
    return 1;
}

// Returns the bytes delivered, the smaller of the decoded length and size, so a record of length 0
// gives 0 just as a failure does.
int CBinaryDiskIO::ReadCurrent(void* buffer, int size)
{
    if (!stream) return 0;
    const std::int64_t start = position;
    std::uint32_t length_word = 0;
    if (!read_record_head(length_word)) return 0;
    const int delivered = std::min<int>(decoded_length(length_word), std::max(size, 0));
    const bool ok = ReadBody(buffer, delivered, length_word) != 0;
    // Back to the head, as ReadNext starts from it: the cached head and the skip then bring
    // position to where the stream already stands, and no seek is needed.
    position = start;
    return ok ? delivered : 0;
}

int CBinaryDiskIO::ReadFirst(void* buffer, int size)
{
    open_for_reading(true);
    record_position = 0;
    return ReadCurrent(buffer, size);
}

int CBinaryDiskIO::ReadAt(void* buffer, int size, std::int64_t at)
{
    open_for_reading(false);
    position = at;
    record_position = at;
    // Reports the read's outcome rather than success whatever happened.
    return ReadCurrent(buffer, size) > 0 ? 1 : 0;
}

int CBinaryDiskIO::ReadNext(void* buffer, int size)
{
    if (!reopen_if_closed()) return 0;
    std::uint32_t length_word = 0;
    if (!read_record_head(length_word) || !skip_stored(length_word)) {
        // At the last record or on a bad head the current record stays current, so a repeated call
        // starts from the same place.
        position = std::max<std::int64_t>(record_position, 0);
        return 0;
    }
    record_position = position;
    return ReadCurrent(buffer, size) > 0 ? 1 : 0;
}

// An at of -1 means the current record, or the file start when none is set, which is how
// ReadFromStart works. Unlike ReadCurrent it reports 1 for success, even for an empty record.
int CBinaryDiskIO::ReadRecord(void* buffer, int size, std::int64_t at)
{
    open_for_reading(false);
    if (at != -1) record_position = at;
    if (record_position == -1) record_position = 0;
    position = record_position;
    std::uint32_t length_word = 0;
    if (!read_record_head(length_word)) return 0;
    const bool ok = ReadBody(buffer, size, length_word) != 0;
    position = record_position;
    return ok ? 1 : 0;
}

int CBinaryDiskIO::ReadFollowing(void* buffer, int size)
{
    if (!reopen_if_closed()) return 0;
    const std::int64_t current = std::max<std::int64_t>(record_position, 0);
    position = current;
    // The magic is not looked at here; ReadRecord checks the following one.
    unsigned char head[header_size];
    if (!read_bytes(head, header_size) || !skip_stored(le32(head + 4))) {
        position = current;
        return 0;
    }
    record_position = position;
    return ReadRecord(buffer, size, -1) != 0 ? 1 : 0;
}

std::uint32_t CBinaryDiskIO::GetRecordSize(std::int64_t at)
{
    if (!reopen_if_closed()) return 0;
    // The 4 steps over the magic to the length word. The current record does not change, as
    // position is put back from record_position afterwards.
    position = (at != -1 ? at : std::max<std::int64_t>(record_position, 0)) + 4;
    unsigned char word[4];
    const bool ok = read_bytes(word, 4);
    position = std::max<std::int64_t>(record_position, 0);
    return ok ? decoded_length(le32(word)) : 0;
}

int CBinaryDiskIO::CloseFile()
{
    if (stream && stream->is_open()) stream->close();
    return 1;
}

void CBinaryDiskIO::open_for_writing(std::ios::openmode mode)
{
    if (!stream) stream = std::make_unique<std::fstream>();
    // A stream that is already open keeps its mode, so trunc and app take effect only when this
    // call opens the file.
    if (!stream->is_open()) {
        stream->open(file_name, std::ios::out | std::ios::binary | mode);
        if (stream->is_open()) stream->clear();
    }
}

int CBinaryDiskIO::WriteFirst(const void* buffer, int size)
{
    open_for_writing(std::ios::trunc);
    return WriteRecord(buffer, size);
}

int CBinaryDiskIO::WriteAppend(const void* buffer, int size)
{
    open_for_writing(std::ios::app);
    return WriteRecord(buffer, size);
}

int CBinaryDiskIO::WriteRecord(const void* buffer, int size)
{
    if (!stream || !stream->is_open() || size < 0 || size > 0xFFFF) return 0;
    std::vector<unsigned char> stored(worst_stored_length(size));
    const int stored_count = Encode(static_cast<const unsigned char*>(buffer), size, stored.data());
    // Both lengths must fit their 16-bit halves of the length word.
    if (stored_count > 0xFFFF) return 0;
    unsigned char head[header_size];
    put_le32(head, record_magic);
    // The decoded size goes in the high half and the stored count in the low half: 5 bytes stored
    // as 4 give 0x00050004.
    put_le32(head + 4, (std::uint32_t(size) << 16) | std::uint32_t(stored_count));
    // What was read or cached before no longer describes the file.
    stream_position = -1;
    cached_head_at = -1;
    stream->write(reinterpret_cast<const char*>(head), sizeof head);
    stream->write(reinterpret_cast<const char*>(stored.data()), stored_count);
    return (stream->fail() || stream->bad()) ? 0 : 1;
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
