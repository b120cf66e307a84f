// Damaged legacy catalogs: whatever the bytes, loading ends in a catalog or in an exception with
// a text, never in a crash or a hang.

#include "catalog_invariants.h"
#include "legacy_catalog_writer.h"

#include <tdr/pumpcatalog/catalog/catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <random>

namespace legacy_fuzz_test {

using namespace legacy_fixture;
using namespace tdr::pump_catalog::catalog;
using tdr::testing::scratch_folder;

namespace {

std::vector<pump> sample_pumps()
{
    pump a;
    a.data.stages = {{1, 3, 0.97f}};
    a.data.id[3] = 7;
    a.curves.iso = {{7000, 0, 90, 100}, {7500, 1, 80, 150}};
    a.curves.slots = {diameter_curve(8.0f), diameter_curve(7.5f, 0.9f)};
    pump b;
    b.data.model = "4x6-10";
    b.data.speed_index = 1;
    b.data.id[0] = 9;
    curve_slot s = diameter_curve(9.5f);
    s.type = 'S';
    s.speed = 1750;
    b.curves.slots = {s, s};
    pump c;
    c.data.model = "L-1";
    curve_slot l = diameter_curve(0.0f);
    l.type = 'L';
    l.label = "Stage 1";
    c.curves.slots = {l};
    return {a, b, c};
}

// The records of a catalog before framing, so that a mutation can hit a field or the framing.
std::vector<bytes> sample_records(int version)
{
    header h;
    h.version = version;
    const std::vector<pump> pumps = sample_pumps();
    h.pump_count = int(pumps.size());
    std::vector<bytes> records = {header_bytes(h)};
    for (const pump& p : pumps) {
        records.push_back(data_bytes(p.data, version));
        records.push_back(curve_bytes(p.curves, version < 100));
    }
    return records;
}

// One file written over again and again through a handle kept open: under Wine, creating a file
// costs milliseconds, far more than the read it is made for.
class rewritten_file {
public:
    explicit rewritten_file(const std::string& path)
        : handle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~rewritten_file()
    {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    rewritten_file(const rewritten_file&) = delete;
    rewritten_file& operator=(const rewritten_file&) = delete;

    bool write(const bytes& content)
    {
        DWORD written = 0;
        return handle != INVALID_HANDLE_VALUE && SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == 0 &&
               WriteFile(handle, content.data(), DWORD(content.size()), &written, nullptr) &&
               written == content.size() && SetEndOfFile(handle);
    }

private:
    HANDLE handle;
};

} // namespace

TEST(LegacyFuzz, DamagedFilesGiveCatalogsOrAnExceptionWithText)
{
    scratch_folder dir;
    const std::string path = dir.file("fuzz.pmp");
    rewritten_file out(path);
    std::mt19937 random(20261214u);
    auto below = [&random](std::size_t n) { return n == 0 ? 0 : std::size_t(random() % n); };

    std::vector<std::vector<bytes>> bases;
    std::vector<bytes> base_files;
    for (int version : {70, 79, 86, 87, 91, 99, 100, 101}) {
        bases.push_back(sample_records(version));
        base_files.push_back(record_file(bases.back()));
    }

    int loaded = 0;
    int refused = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 10000; ++round) {
        const std::size_t base = below(bases.size());
        bytes file;
        const std::size_t kind = below(4);
        if (kind == 0) {
            std::vector<bytes> records = bases[base];
            // Damage a decoded field: the numbers, counts, indexes and texts of the layouts.
            for (std::size_t n = 1 + below(4); n > 0; --n) {
                bytes& r = records[below(records.size())];
                if (!r.empty()) r[below(r.size())] = std::uint8_t(random());
            }
            file = record_file(records);
        } else {
            file = base_files[base];
            if (kind == 1) {
                // Damage the stored bytes and the framing.
                for (std::size_t n = 1 + below(8); n > 0; --n) file[below(file.size())] = std::uint8_t(random());
            } else if (kind == 2) {
                file.resize(below(file.size()));
            } else {
                // A length word of any value, the unsigned halves above 32767 included.
                const std::size_t at = below(file.size() - 4);
                const std::uint32_t word = std::uint32_t(random());
                for (int k = 0; k < 4; ++k) file[at + std::size_t(k)] = std::uint8_t(word >> (8 * k));
            }
        }
        ASSERT_TRUE(out.write(file));

        catalog_loader loader;
        try {
            const auto catalog =
                loader.load(path, below(2) ? pump_id_generator() : [] { return boost::uuids::uuid{}; });
            ASSERT_TRUE(catalog) << "round " << round;
            // Saving and reading back costs tens of milliseconds here: every 25th catalog read.
            if (loaded % 25 == 0) {
                ASSERT_EQ(catalog_invariants::broken_invariant(*catalog), "") << "round " << round;
            }
            ++loaded;
        } catch (const std::exception& e) {
            ++refused;
            ASSERT_STRNE(e.what(), "") << "round " << round;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Both outcomes occur, or the mutations miss what they are meant to exercise.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("10000 damaged catalogs: %d read, %d refused, %.2f s\n", loaded, refused, seconds);
}

} // namespace legacy_fuzz_test
