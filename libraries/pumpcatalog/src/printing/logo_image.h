#pragma once
// A report logo decoded from the bytes of its image file, stretched into a box on a page.

#include <windows.h>

#include <memory>
#include <vector>

struct FIBITMAP;

namespace tdr {
namespace pump_catalog {
namespace printing {

class logo_image {
public:
    // Nothing recognised in empty bytes or in an image format the image library does not know;
    // an unknown format is logged.
    explicit logo_image(const std::vector<unsigned char>& bytes);
    ~logo_image();
    logo_image(const logo_image&) = delete;
    logo_image& operator=(const logo_image&) = delete;

    bool recognised() const { return bitmap != nullptr; }
    // Width over height, held between 1 and 2.
    double aspect() const;
    // The whole picture into the box, distorted when its aspect lies outside 1 to 2.
    void stretch(HDC dc, const RECT& box) const;

private:
    FIBITMAP* bitmap = nullptr;
};

constexpr const char* unknown_logo_message = "Unknown image format passed as logo for printout.";

} // namespace printing
} // namespace pump_catalog
} // namespace tdr
