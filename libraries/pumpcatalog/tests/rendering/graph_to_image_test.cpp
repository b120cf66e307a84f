/*
 * Renders pictures through render_to_image and render_graph_to_image, then decodes the returned
 * bytes with FreeImage to check format, size and pixels. Most tests paint one fixed block, so the
 * right colour at a given point is known beforehand. The refusal tests check that impossible sizes
 * throw and that an encoder's message reaches both the exception and the log. The last test
 * compares a whole pump graph, pixel by pixel, with the same graph painted straight into a bitmap.
 */
#include "../graphing/pump_graph_fixture.h"
#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>

#include "decoded_image.h"

#include <tdr/tdrgraph/testing/render_target.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace graph_to_image_test {

using namespace tdr::pump_catalog::rendering;

namespace {

using image_testing::decode;
using image_testing::decoded;

// Each channel is compared by itself, so one channel beyond the tolerance fails the pair;
// tolerance 0 demands the exact colour. The channel values are promoted to int, so a difference
// may go negative before abs.
bool close_to(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

constexpr COLORREF kRed = RGB(200, 20, 20);

// A red block at (20, 10)-(60, 40) and nothing else.
void paint_block(HDC dc, const RECT&)
{
    const HBRUSH brush = CreateSolidBrush(kRed);
    // FillRect leaves out the right and bottom edges, so the red covers x 20 to 59 and y 10 to 39.
    const RECT block{20, 10, 60, 40};
    FillRect(dc, &block, brush);
    DeleteObject(brush);
}

// The luminance quantisation table's first entries, in the file's zigzag order.
std::vector<int> first_quantisation_values(const std::vector<unsigned char>& jpeg, std::size_t count)
{
    // Starts after the two-byte start-of-image marker and looks for FF DB, which opens a
    // quantisation table. The values begin at i + 5, past the marker, two length bytes and the
    // precision and table number byte. With no such marker the result is empty and the caller's
    // comparison fails.
    for (std::size_t i = 2; i + 4 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB) {
            std::vector<int> values;
            for (std::size_t k = 0; k < count; ++k) values.push_back(jpeg[i + 5 + k]);
            return values;
        }
    return {};
}

} // namespace

TEST(GraphToImage, EncodesEachKindAtExactlyTheAskedSizeOverWhite)
{
    struct Case {
        int kind;
        FREE_IMAGE_FORMAT format;
        int tolerance;
    };
    // Kinds 3 and -1 expect PNG, as kind 1 does. Only JPEG, which is lossy, gets a tolerance.
    const Case cases[] = {{0, FIF_JPEG, 12}, {1, FIF_PNG, 0}, {2, FIF_BMP, 0}, {3, FIF_PNG, 0}, {-1, FIF_PNG, 0}};
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = render_to_image(102, 69, c.kind, paint_block);
        const decoded image = decode(bytes);
        ASSERT_EQ(image.format, c.format) << c.kind;
        ASSERT_TRUE(image.bitmap) << c.kind;
        EXPECT_EQ(image.width(), 102u) << c.kind;
        EXPECT_EQ(image.height(), 69u) << c.kind;
        EXPECT_EQ(FreeImage_GetBPP(image.bitmap.get()), 24u) << c.kind;
        EXPECT_PRED3(close_to, image.at(40, 25), kRed, c.tolerance) << c.kind;
        // Two opposite corners, a point right of the block and one below it. An upside-down
        // picture fails: row 25 would show row 43, which is white, and row 55 would show row 13,
        // which is red.
        for (const POINT p : {POINT{0, 0}, POINT{101, 68}, POINT{80, 25}, POINT{40, 55}})
            EXPECT_PRED3(close_to, image.at(p.x, p.y), RGB(255, 255, 255), c.tolerance) << c.kind << " " << p.x;
        std::ofstream(std::string(VORTANO_TEST_OUTPUT) + "/graph_to_image_kind_" + std::to_string(c.kind) + "." +
                          FreeImage_GetFormatFromFIF(c.format),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

TEST(GraphToImage, SavesJpegAtQualityNinety)
{
    // A fifth of 16, 11, 12 and 14 is 3.2, 2.2, 2.4 and 2.8, hence 3, 2, 2, 3. At quality 75 the
    // table is halved and would start 8, 6, 6, 7.
    const std::vector<unsigned char> bytes = render_to_image(64, 64, 0, paint_block);
    // The standard luminance table starts 16, 11, 12, 14; quality 90 scales it by a fifth, rounded.
    EXPECT_EQ(first_quantisation_values(bytes, 4), (std::vector<int>{3, 2, 2, 3}));
}

TEST(GraphToImage, RefusesSizesWithoutAPicture)
{
    struct Case {
        unsigned width, height;
    };
    // The painted flag shows that a refused size throws before the painter is called. 0x80000000
    // is one more than a signed 32-bit int can hold.
    for (const Case c : {Case{0, 69}, Case{102, 0}, Case{0x80000000u, 10}}) {
        bool painted = false;
        EXPECT_ANY_THROW(render_to_image(c.width, c.height, 1, [&](HDC, const RECT&) { painted = true; }))
            << c.width << " x " << c.height;
        EXPECT_FALSE(painted) << c.width << " x " << c.height;
    }
    EXPECT_THROW(render_to_image(0, 69, 1, paint_block), std::invalid_argument);
}

TEST(GraphToImage, ThrowsTheEncodersMessageAfterItReturns)
{
    tdr::testing::log_capture log;
    // No size limit of its own: the JPEG encoder refuses what it cannot hold.
    try {
        render_to_image(70000, 1, 0, paint_block);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        const std::string text = e.what();
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(text.rfind("Format: JPEG\n", 0), 0u) << text;
        EXPECT_NE(text.find("65500"), std::string::npos) << text;
        EXPECT_TRUE(log.contains(text)) << log.text();
    }
    // The next image encodes, without the old message.
    std::vector<unsigned char> bytes = render_to_image(70000, 1, 1, paint_block);
    EXPECT_EQ(decode(bytes).width(), 70000u);
}

TEST(GraphToImage, ThePumpGraphComesOutAsTheBuildPaintsIt)
{
    const auto selection = search_fixtures::criteria(200, 50);
    const auto pump = search_fixtures::diameter_pump();
    tdr::pump_catalog::configuration::options o;
    o.fluid = selection->get_fluid();
    o.trim_in_inches = true;
    o.curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
    const tdr::pump_catalog::configured_pump configured(pump->configure(*pump->make_options(o)), boost::none);

    CGraphSpec spec = scratch_graph_spec();
    // Copied before the first render because building a graph writes to its settings; both
    // pictures must start from the same ones.
    CGraphSpec direct_spec = spec;
    std::vector<unsigned char> bytes =
        render_graph_to_image(*pump, *selection, configured, nullptr, spec, 700, 610, 1);
    const decoded image = decode(bytes);
    ASSERT_EQ(image.format, FIF_PNG);
    ASSERT_EQ(image.width(), 700u);
    ASSERT_EQ(image.height(), 610u);

    // The same graph painted straight into a bitmap of that size.
    RenderTarget target(700, 610);
    build_pump_graph(*pump, *selection, configured.hydraulics, target.dc(), direct_spec, PixelRect{0, 0, 700, 610},
                     ModifierKeys(), nullptr, true);
    // PNG loses nothing, so no pixel may differ. The count of drawn pixels keeps two blank
    // pictures from passing as equal.
    int differing = 0, drawn = 0;
    for (unsigned y = 0; y < 610; ++y)
        for (unsigned x = 0; x < 700; ++x) {
            const COLORREF pixel = image.at(x, y);
            if (pixel != target.At(static_cast<int>(x), static_cast<int>(y))) ++differing;
            if (pixel != RGB(255, 255, 255)) ++drawn;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(image.at(0, 0), RGB(255, 255, 255));

    std::vector<unsigned char> small = render_graph_to_image(*pump, *selection, configured, nullptr, spec, 102, 69, 1);
    const decoded thumbnail = decode(small);
    EXPECT_EQ(thumbnail.width(), 102u);
    EXPECT_EQ(thumbnail.height(), 69u);
}

} // namespace graph_to_image_test
