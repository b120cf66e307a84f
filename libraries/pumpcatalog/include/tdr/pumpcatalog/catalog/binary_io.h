#pragma once
// Record files of legacy catalogs: a plain sequence of records, each
//   AB AB 00 00 | stored length S (uint16) | decoded length D (uint16) | S stored bytes
// where the stored bytes are the record in zero-run code (a run of zeros is 00 followed by its
// count, at most 255 per pair). Nothing here throws; results are integers, 0 meaning failure.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class CBinaryIO {
public:
    static constexpr std::uint32_t record_magic = 0x0000ABABu;
    static constexpr std::size_t header_size = 8;

    virtual ~CBinaryIO() = default;

    virtual int WriteFirst(const void* buffer, int size) = 0;
    virtual int WriteAppend(const void* buffer, int size) = 0;
    // Bytes delivered, 0 on failure.
    virtual int ReadFirst(void* buffer, int size) = 0;
    virtual int ReadAt(void* buffer, int size, std::int64_t position) = 0;
    // 1 when a following record with at least one byte was read.
    virtual int ReadNext(void* buffer, int size) = 0;
    virtual int ReadFromStart(void* buffer, int size);
    virtual int ReadRecord(void* buffer, int size, std::int64_t position) = 0;
    virtual int ReadFollowing(void* buffer, int size) = 0;
    virtual std::uint32_t GetPosition() const;
    virtual std::uint32_t GetRecordSize(std::int64_t position) = 0;
    virtual int Close();
    virtual int CloseFile() = 0;
    virtual int ReadBody(void* buffer, int size, std::uint32_t length_word) = 0;
    virtual int ReadCurrent(void* buffer, int size) = 0;
    virtual int WriteRecord(const void* buffer, int size) = 0;
    // Zero-run code of count bytes into output, which must hold count + count / 2 + 1 bytes.
    // Returns the stored length.
    virtual int Encode(const unsigned char* source, int count, unsigned char* output);
    // Never writes past destination_size nor reads past source_length; destination bytes the
    // source does not reach keep their value.
    virtual void Decode(unsigned char* destination, int destination_size, const unsigned char* source,
                        int source_length);

protected:
    static std::uint16_t stored_length(std::uint32_t length_word) { return std::uint16_t(length_word & 0xFFFFu); }
    static std::uint16_t decoded_length(std::uint32_t length_word) { return std::uint16_t(length_word >> 16); }

    // Start of the current record, -1 for none.
    std::int64_t record_position = -1;
};

class CBinaryDiskIO : public CBinaryIO {
public:
    explicit CBinaryDiskIO(const char* file_name);
    explicit CBinaryDiskIO(const std::string& file_name) : CBinaryDiskIO(file_name.c_str()) {}
    ~CBinaryDiskIO() override;
    CBinaryDiskIO(const CBinaryDiskIO&) = delete;
    CBinaryDiskIO& operator=(const CBinaryDiskIO&) = delete;

    int WriteFirst(const void* buffer, int size) override;
    int WriteAppend(const void* buffer, int size) override;
    int ReadFirst(void* buffer, int size) override;
    int ReadAt(void* buffer, int size, std::int64_t at) override;
    int ReadNext(void* buffer, int size) override;
    int ReadRecord(void* buffer, int size, std::int64_t at) override;
    int ReadFollowing(void* buffer, int size) override;
    std::uint32_t GetRecordSize(std::int64_t at) override;
    int CloseFile() override;
    int ReadBody(void* buffer, int size, std::uint32_t length_word) override;
    int ReadCurrent(void* buffer, int size) override;
    int WriteRecord(const void* buffer, int size) override;

private:
    // Makes the stream when there is none, or reopens a closed file in it.
    void open_for_reading(bool rewind);
    // Makes the stream when there is none; an open file is written where it stands.
    void open_for_writing(std::ios::openmode mode);
    // Reopens a closed file in an existing stream; false without a stream.
    bool reopen_if_closed();
    // Reads at `position` and moves it on; false on a short read.
    bool read_bytes(void* into, std::size_t count);
    // Magic and length word at `position`, then `position` after them; the last one read is
    // kept, so that stepping to the next record reads nothing twice.
    bool read_record_head(std::uint32_t& length_word);
    // Moves `position` over the stored bytes, refusing a length that reaches the end of the file.
    bool skip_stored(std::uint32_t length_word);
    void measure_file();

    std::string file_name;
    std::unique_ptr<std::fstream> stream;
    std::int64_t size_at_open = 0;
    // Where the next read takes place, and where the stream stands (-1 unknown).
    std::int64_t position = 0;
    std::int64_t stream_position = -1;
    std::int64_t cached_head_at = -1;
    std::uint32_t cached_length_word = 0;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
