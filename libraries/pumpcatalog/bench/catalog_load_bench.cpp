// Loads a generated 1,000-pump catalog from an encrypted, compressed archive catalog file and
// prints the time of each stage: reading the file, decryption, decompression, deserialisation,
// the pass over the loaded pumps, and the whole load through the loading entry.

#include "../samples/demo_catalog.h"

#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <process.h>
#include <string>
#include <iterator>
#include <sstream>
#include <vector>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using clock_type = std::chrono::steady_clock;

namespace {

double ms_since(clock_type::time_point start)
{
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t pumps = argc > 1 ? std::stoul(argv[1]) : 1000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    // One file per process: runs at once in one Wine prefix share its temporary folder.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vortano_bench_catalog_" + std::to_string(_getpid()) + ".PMP"))
                                 .string();
    {
        const auto catalog = samples::make_demo_catalog(pumps);
        std::ofstream out(path, std::ios::binary);
        file::catalog_file_factory::make_current()->save(*catalog, out);
    }

    std::vector<double> read, decrypt, decompress, deserialize, whole;
    std::size_t file_size = 0, compressed = 0, text = 0;
    for (int run = 0; run < runs; ++run) {
        auto t = clock_type::now();
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        read.push_back(ms_since(t));
        file_size = bytes.size();

        std::string layer = bytes.substr(6); // magic, file version and encrypter version
        t = clock_type::now();
        layer = file::encrypter_v1().decrypt(std::move(layer));
        decrypt.push_back(ms_since(t));
        compressed = layer.size() - 1;

        t = clock_type::now();
        layer = file::compressor_v1().decompress(layer.substr(1));
        decompress.push_back(ms_since(t));
        text = layer.size() - 1;

        t = clock_type::now();
        const auto catalog = file::boost_serializer<file::text_archive>().load(layer.substr(1));
        deserialize.push_back(ms_since(t));
        if (catalog->pumps.size() != pumps) return 1;

        t = clock_type::now();
        const auto loaded = load_catalog(path, true);
        whole.push_back(ms_since(t));
        if (loaded->pumps.size() != pumps) return 1;
    }
    if (!std::getenv("KEEP_BENCH_FILE")) std::remove(path.c_str());

    const double total = median(whole);
    const double parts = median(read) + median(decrypt) + median(decompress) + median(deserialize);
    std::printf("%zu pumps, file %zu bytes, compressed %zu bytes, archive text %zu bytes; median of %d runs\n", pumps,
                file_size, compressed, text, runs);
    std::printf("read file     %8.1f ms\n", median(read));
    std::printf("decrypt       %8.1f ms\n", median(decrypt));
    std::printf("decompress    %8.1f ms\n", median(decompress));
    std::printf("deserialize   %8.1f ms\n", median(deserialize));
    std::printf("load_catalog  %8.1f ms (stages above %.1f ms, the rest %.1f ms)\n", total, parts, total - parts);
    return 0;
}
