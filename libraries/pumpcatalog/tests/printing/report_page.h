#pragma once
// A report page on a metafile: a print job of known geometry drawing on it, the report texts
// in English or German, and a selection in US units.

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/testing/emf_texts.h>
#include <tdr/utility/testing/printer_page.h>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace report_test {

// A PNG image of that size, as a catalog keeps its logo.
inline std::vector<unsigned char> png(int width, int height)
{
    tdr::pump_catalog::rendering::start_freeimage();
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
    FIMEMORY* stream = FreeImage_OpenMemory(nullptr, 0);
    FreeImage_SaveToMemory(FIF_PNG, bitmap, stream, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(stream, &data, &size);
    std::vector<unsigned char> bytes(data, data + size);
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(bitmap);
    return bytes;
}

struct drawn_box {
    int x, y, width, height;
};

// Where pictures were stretched to.
inline std::vector<drawn_box> stretched(tdr::testing::emf_recorder& emf)
{
    std::vector<drawn_box> boxes;
    for (const auto& bytes : emf.records(EMR_STRETCHDIBITS)) {
        const auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(bytes.data());
        boxes.push_back({r->xDest, r->yDest, r->cxDest, r->cyDest});
    }
    return boxes;
}

// A print job of known geometry drawing on a metafile: 40-unit fonts, rows 40 apart from the
// top at 100, the left edge at 50; the right edge and the footer's line as given.
struct metafile_job {
    // A reference device (a printer) gives the page its resolution and paper.
    explicit metafile_job(int right = 2050, int last_line = 60, HDC reference = nullptr) : emf(reference)
    {
        LOGFONTA lf = {};
        lf.lfHeight = 40;
        std::strcpy(lf.lfFaceName, "Arial");
        job.normal_font = CreateFontIndirectA(&lf);
        lf.lfWeight = FW_SEMIBOLD;
        job.bold_font = CreateFontIndirectA(&lf);
        SelectObject(emf.dc(), job.normal_font);
        job.AttachDC(emf.dc());
        job.top = 100;
        job.line_height = 40;
        job.left = 50;
        job.right = right;
        job.last_line = last_line;
    }
    ~metafile_job()
    {
        job.AttachDC(nullptr);
        DeleteObject(job.normal_font);
        DeleteObject(job.bold_font);
        job.normal_font = job.bold_font = nullptr;
    }
    metafile_job(const metafile_job&) = delete;
    metafile_job& operator=(const metafile_job&) = delete;

    tdr::testing::emf_recorder emf;
    CPumpReport job{true};
};

// The job draws on the metafile as on a page of the printer it was made on, with the margins.
inline void use_margins(metafile_job& page, const tdr::testing::page_margins& m)
{
    ASSERT_TRUE(tdr::testing::use_margins(page.job, page.emf.dc(), m));
}

inline std::string page_faults(metafile_job& page) { return tdr::testing::page_faults(page.emf, page.job); }

struct report_page : metafile_job {
    explicit report_page(bool german = false, int unit_system = US_UNITS, HDC reference = nullptr)
        : metafile_job(2050, 60, reference)
    {
        // A private language of the record, so that the program-wide one stays as it is.
        selection->reset(std::make_shared<CFluid>(), std::make_shared<Units>(unit_system), nullptr, 2,
                         german ? 1031 : 1033);
        EXPECT_TRUE(language().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/printing/report_texts.dat"));
    }
    // y of a row as the blocks place it.
    int y(int top, double row) const { return top + static_cast<int>(40 * row); }

    const std::vector<tdr::testing::emf_text>& texts() { return emf.texts(); }
    // The text drawn exactly so, or nullptr.
    const tdr::testing::emf_text* find(const std::string& text)
    {
        for (const auto& t : emf.texts())
            if (t.text == text) return &t;
        return nullptr;
    }
    // Every text drawn, for a failure's message.
    std::string all()
    {
        std::string joined;
        for (const auto& t : emf.texts()) joined += "[" + t.text + "] ";
        return joined;
    }
    bool drew_text_starting(const std::string& head)
    {
        for (const auto& t : emf.texts())
            if (t.text.compare(0, head.size(), head) == 0) return true;
        return false;
    }

    CLanguage& language() { return *selection->get_language(); }

    std::shared_ptr<CPumpSelection> selection = std::make_shared<CPumpSelection>();
};

} // namespace report_test
