// Writes the demonstration catalog as an archive catalog file (encrypted, compressed text).
//   pumpcatalog_demo_catalog <path of the file to write>

#include "demo_catalog.h"

#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/files.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 a failure while building, saving or writing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <catalog file to write>\n", argv[0]);
        return 2;
    }
    try {
        // The catalog is saved to memory first, so an exception from building or saving it comes
        // before the target file is touched.
        std::ostringstream bytes;
        tdr::pump_catalog::catalog::file::catalog_file_factory::make_current()->save(
            *tdr::pump_catalog::samples::make_demo_catalog(), bytes);
        // Made absolute so that a bare file name such as demo.pmp still has a parent directory to
        // pass on.
        const std::filesystem::path path = std::filesystem::absolute(argv[1]);
        if (!WriteWholeFile(path.parent_path().wstring(), path.wstring(), bytes.str())) {
            std::fprintf(stderr, "could not write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
