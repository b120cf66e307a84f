// Loads a generated 1,000-pump catalog from an encrypted, compressed archive catalog file, the
// old way (each stage over the whole text, one after the other, the text copied into a string
// stream, bzip2 blocks decoded one after the other), through a catalog file that decodes the
// payload on a second thread while the archive reads it, block after block, and through the
// loading entry, which decodes the blocks side by side as well. Prints the time of each stage,
// the whole loads and the heap each needs at its peak. Then the numbers of the archive text
// alone, read by the stream's own reader and by the archive's.

#include "../samples/demo_catalog.h"
#include "best_of.h"

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <process.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using clock_type = std::chrono::steady_clock;

// Heap in use through operator new, and its peak since the last reset.
namespace {

// Both counters are atomic because the loads decode on threads of their own, which allocate at the
// same time as the main thread. They count the bytes asked for, without the header.
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};
constexpr std::size_t header = 16; // keeps the alignment operator new promises

// Writes the requested size at the start of the block and returns the address behind the header,
// so that a delete which is told no size can still subtract the right amount. A request for 100
// bytes takes 116 from malloc, counts 100 and returns the block's address plus 16.
void* counted_new(std::size_t size)
{
    void* block = std::malloc(size + header);
    // The plain forms of new must throw rather than return null; the nothrow form below catches
    // this.
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    // The atomic += yields the total right after this very addition, so two threads allocating at
    // once each compare their own total with the peak.
    const std::size_t now = heap_in_use += size;
    std::size_t peak = heap_peak.load();
    // A failed exchange reloads peak with the value another thread has stored, or fails for no
    // reason at all, so the test is made again. The loop ends once this total is stored or a peak
    // at least as high stands there.
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + header;
}

// Takes only pointers that came from counted_new: it steps back over the header to find both the
// stored size and the address malloc gave.
void counted_delete(void* p) noexcept
{
    // Deleting a null pointer is legal and has no header to read.
    if (!p) return;
    void* block = static_cast<char*>(p) - header;
    heap_in_use -= *static_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

// The replacements below belong together. Every pointer handed out lies 16 bytes into its malloc
// block, so a form of delete left to the library would free the wrong address.
void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so the failed allocation
    // becomes the null pointer that callers of this form expect.
    try {
        return counted_new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
// The size passed in is ignored: the one in the header is what was added to the count.
void operator delete(void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_delete(p); }

namespace {

double ms_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's times in the order of the runs. The vector
// must not be empty. Five times give the third smallest; four also give the third, the upper of
// the middle two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lowers the peak to what is in use now, not to zero, so the next peak still includes the memory
// that lives on through the measurement.
void reset_peak() { heap_peak = heap_in_use.load(); }

// The subtraction is unsigned, so base must not exceed the peak. With 10 MB in use at the base and
// a peak of 45 MB the result is 35.
double peak_mb_over(std::size_t base) { return (heap_peak.load() - base) / (1024.0 * 1024.0); }

} // namespace

// Writes the catalog file once, loads it in every run by each of the ways, then times the number
// readers on the archive text kept from the first run. A load with the wrong number of pumps ends
// the program with 1 before any time is printed.
int main(int argc, char** argv)
{
    const std::size_t pumps = argc > 1 ? std::stoul(argv[1]) : 1000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    // One file per process: runs at once in one Wine prefix share its temporary folder.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vortano_bench_catalog_" + std::to_string(_getpid()) + ".PMP"))
                                 .string();
    {
        // The inner block frees the generated catalog, which would otherwise sit in every heap
        // figure, and closes the stream, so the file is complete before the first load.
        const auto catalog = samples::make_demo_catalog(pumps);
        // Binary mode keeps Windows from turning newline bytes of the encrypted data into two
        // characters.
        std::ofstream out(path, std::ios::binary);
        file::catalog_file_factory::make_current()->save(*catalog, out);
    }

    // Outlives the loop because the number readers at the end work on it.
    std::string archive_text_copy;
    std::vector<double> read, decrypt, decompress, decompress_side_by_side, deserialize, old_whole, text_alone,
        in_order, whole;
    // Built once before the loop, so setting up the factory is not part of any load's time. The
    // compressor gets the same arguments as the block-after-block stage below.
    auto blocks_in_order = file::catalog_file_factory::make_current();
    blocks_in_order->add_compressor(1, std::make_unique<file::compressor_v1>(64 * 1024, 1));
    double old_peak = 0, new_peak = 0;
    std::size_t file_size = 0, compressed = 0, text = 0;
    for (int run = 0; run < runs; ++run) {
        // The old way, stage by stage.
        const std::size_t base = heap_in_use.load();
        // The base is taken anew in each run because the vectors of times and the kept archive
        // text stay on the heap from run to run.
        reset_peak();
        {
            const auto start = clock_type::now();
            auto t = start;
            std::ifstream in(path, std::ios::binary);
            // The extra parentheses round the first iterator are needed: without them the line
            // would declare a function named bytes.
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            read.push_back(ms_since(t));
            file_size = bytes.size();

            std::string layer = bytes.substr(6); // magic, file version and encrypter version
            t = clock_type::now();
            layer = file::encrypter_v1().decrypt(std::move(layer));
            decrypt.push_back(ms_since(t));
            // One byte stands ahead of the packed data. It is left out of the size here and cut
            // off before the decompressor sees the rest.
            compressed = layer.size() - 1;

            t = clock_type::now();
            const std::string packed = layer.substr(1);
            layer = file::compressor_v1(64 * 1024, 1).decompress(packed);
            decompress.push_back(ms_since(t));
            t = clock_type::now();
            // Both ways of decoding must give the same text, byte for byte, or the program stops
            // here.
            if (file::compressor_v1().decompress(packed) != layer) return 1;
            decompress_side_by_side.push_back(ms_since(t));
            // The decompressed layer also begins with a byte that is not archive text; it is taken
            // off here and in each substr(1) below.
            text = layer.size() - 1;
            if (archive_text_copy.empty()) archive_text_copy = layer.substr(1);

            t = clock_type::now();
            std::istringstream archive_text(layer.substr(1));
            catalog_text_iarchive ar(archive_text);
            // The archive creates the catalog and stores its address in this raw pointer. The
            // unique_ptr below takes it over at once, so the catalog is freed with the block.
            CPumpCatalog* loaded = nullptr;
            ar >> boost::serialization::make_nvp("catalog", loaded);
            const std::unique_ptr<CPumpCatalog> catalog(loaded);
            deserialize.push_back(ms_since(t));
            old_whole.push_back(ms_since(start));
            if (catalog->pumps.size() != pumps) return 1;

            // The archive alone, read where the text lies.
            t = clock_type::now();
            // The catalog is held in a variable, so its destruction comes after the time is taken.
            // The two loads below do the same.
            const auto again = file::boost_serializer<file::text_archive>().load(layer.substr(1));
            text_alone.push_back(ms_since(t));
        }
        // The highest peak of all runs is kept, where the times use the median. Reading it after
        // the block has ended is fine, since the peak only falls in reset_peak.
        old_peak = std::max(old_peak, peak_mb_over(base));

        {
            // This load runs after the old peak has been read and before the next reset, so its
            // heap counts in neither figure.
            const auto t = clock_type::now();
            std::ifstream in(path, std::ios::binary);
            const auto loaded = blocks_in_order->load(in);
            in_order.push_back(ms_since(t));
            if (loaded->pumps.size() != pumps) return 1;
        }

        // Without this reset the new figure would still carry the peak of the loads before it.
        reset_peak();
        {
            const auto t = clock_type::now();
            const auto loaded = load_catalog(path, true);
            whole.push_back(ms_since(t));
            if (loaded->pumps.size() != pumps) return 1;
        }
        new_peak = std::max(new_peak, peak_mb_over(base));
    }
    // Setting the variable KEEP_BENCH_FILE leaves the catalog file in the temporary folder.
    if (!std::getenv("KEEP_BENCH_FILE")) std::remove(path.c_str());

    // The real numbers of the archive text, one after the other.
    std::string numbers;
    std::size_t count = 0;
    {
        std::istringstream tokens(archive_text_copy);
        std::string token;
        // A token counts as real if it has a point or an exponent and nothing but digits, signs,
        // points and e. So 1.5e-3 is taken, 12 fails the first test and steel, which has an e,
        // fails the second.
        while (tokens >> token)
            if (token.find_first_of(".e") != std::string::npos &&
                token.find_first_not_of("0123456789+-.e") == std::string::npos) {
                numbers += token;
                // The blank keeps neighbouring numbers apart for both readers.
                numbers += ' ';
                ++count;
            }
    }
    // And its integers: counts, versions, class and object ids, flags.
    std::string integers;
    std::size_t integer_count = 0;
    {
        std::istringstream tokens(archive_text_copy);
        std::string token;
        // At most 18 characters are let through, and a number that short fits a long long, so
        // neither reader meets an overflow. The last test keeps out a lone minus sign.
        while (tokens >> token)
            if (token.size() < 19 && token.find_first_not_of("0123456789-") == std::string::npos &&
                token.find_first_of("0123456789") != std::string::npos) {
                integers += token;
                integers += ' ';
                ++integer_count;
            }
    }
    std::vector<double> by_stream, by_archive, integers_by_stream, integers_by_archive;
    long long integer_sum_stream = 0, integer_sum_archive = 0;
    double sum_stream = 0.0, sum_archive = 0.0;
    for (int run = 0; run < runs; ++run) {
        auto t = clock_type::now();
        {
            // Each reader gets a fresh stream over the same text, and building it is part of the
            // time on both sides.
            std::istringstream in(numbers);
            double v;
            sum_stream = 0.0;
            while (in >> v) sum_stream += v;
        }
        by_stream.push_back(ms_since(t));
        t = clock_type::now();
        {
            std::istringstream in(numbers);
            sum_archive = 0.0;
            // The stream's loop above stops at its first failed read; this one is bounded by the
            // count made while filtering, so it asks for no number past the end.
            for (std::size_t i = 0; i < count; ++i) sum_archive += detail::read_decimal(in, false);
        }
        by_archive.push_back(ms_since(t));
        t = clock_type::now();
        {
            std::istringstream in(integers);
            long long v;
            integer_sum_stream = 0;
            while (in >> v) integer_sum_stream += v;
        }
        integers_by_stream.push_back(ms_since(t));
        t = clock_type::now();
        {
            std::istringstream in(integers);
            integer_sum_archive = 0;
            // The limits are those of long long itself, so the range check turns no value away.
            for (std::size_t i = 0; i < integer_count; ++i)
                integer_sum_archive += detail::read_signed(in, LLONG_MIN, LLONG_MAX);
        }
        integers_by_archive.push_back(ms_since(t));
    }

    const double old_total = median(old_whole), total = median(whole), alone = median(text_alone);
    std::printf("%zu pumps, file %zu bytes, compressed %zu bytes, archive text %zu bytes; median of %d runs; %s\n",
                pumps, file_size, compressed, text, runs, machine_note().c_str());
    std::printf("old way, one stage after the other:\n");
    std::printf("  read file     %8.1f ms\n", median(read));
    std::printf("  decrypt       %8.1f ms\n", median(decrypt));
    std::printf("  decompress    %8.1f ms, block after block; %.1f ms side by side on %u threads\n",
                median(decompress), median(decompress_side_by_side), std::thread::hardware_concurrency());
    std::printf("  deserialize   %8.1f ms (from a copy in a string stream)\n", median(deserialize));
    std::printf("  whole load    %8.1f ms, heap at its peak %.1f MB\n", old_total, old_peak);
    std::printf("archive read where its text lies %8.1f ms\n", alone);
    std::printf("catalog file, decoding while reading, block after block: %.1f ms\n", median(in_order));
    std::printf("load_catalog, decoding while reading, blocks side by side: %.1f ms, heap at its peak %.1f MB\n", total,
                new_peak);
    // Ratios below 1 mean that load_catalog is faster: 50 ms against an old load of 200 ms prints
    // 0.25.
    std::printf("  %.2f times the old whole load, %.2f times the archive read alone\n", total / old_total, total / alone);
    // Comparing the doubles exactly is right here: the same values added in the same order give
    // the same sum, so OTHER means that the two readers differed on some number.
    std::printf("%zu real numbers of the archive text: the stream's reader %.1f ms, the archive's %.1f ms (%s sums)\n",
                count, median(by_stream), median(by_archive), sum_stream == sum_archive ? "same" : "OTHER");
    std::printf("%zu integers of the archive text: the stream's reader %.1f ms, the archive's %.1f ms (%s sums)\n",
                integer_count, median(integers_by_stream), median(integers_by_archive),
                integer_sum_stream == integer_sum_archive ? "same" : "OTHER");
    return 0;
}
