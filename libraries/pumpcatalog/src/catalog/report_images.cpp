/*
 * Supplies report images as byte vectors: the logo built into the program, or the contents of a
 * file. Loading a file reports no reason for failure; a missing, empty, oversized or unreadable
 * file gives an empty vector.
 */
#include <tdr/pumpcatalog/catalog/report_images.h>

#include <cstddef>
#include <fstream>

// The bytes of data/default_logo.png, compiled in by the build.
extern const unsigned char default_logo_png[];
extern const std::size_t default_logo_png_size;

namespace {

constexpr std::streamoff largest_image_file = 64 << 20;

} // namespace

const std::vector<unsigned char>& GetDefaultLogoImage()
{
    // Copied once, on the first call; later calls return a reference to the same vector.
    static const std::vector<unsigned char> bytes(default_logo_png, default_logo_png + default_logo_png_size);
    return bytes;
}

std::vector<unsigned char> get_default_logo(const std::string&)
{
    return GetDefaultLogoImage();
}

std::vector<unsigned char> load_image_file(const std::string& path)
{
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so this also catches a failed seek before the size is cast to
    // unsigned.
    if (size <= 0 || size > largest_image_file) return {};
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}
