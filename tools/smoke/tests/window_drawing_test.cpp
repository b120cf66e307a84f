#include <gtest/gtest.h>
#include <tdr/utility/testing/pixels.h>

#include <windows.h>
#include <gdiplus.h>

#include <memory>
#include <string>

namespace {

struct GdiplusSession {
    ULONG_PTR token = 0;
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
};

struct WindowDeleter { void operator()(HWND w) const { DestroyWindow(w); } };
using WindowPtr = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

int g_paints = 0;

LRESULT CALLBACK SmokeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        Gdiplus::Graphics g(dc);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        g.FillRectangle(&red, 10, 10, 50, 50);
        EndPaint(w, &ps);
        ++g_paints;
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

bool EncoderClsid(const WCHAR* mime, CLSID* clsid) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    if (bytes == 0) return false;
    std::unique_ptr<BYTE[]> buf(new BYTE[bytes]);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.get());
    Gdiplus::GetImageEncoders(count, bytes, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, mime) == 0) { *clsid = codecs[i].Clsid; return true; }
    return false;
}

}  // namespace

TEST(Smoke, WindowPaintsThroughGdiplusAndReadsBackItsPixels) {
    GdiplusSession gdiplus;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SmokeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VortanoSmoke";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassA(&wc), 0);
    WindowPtr w(CreateWindowA("VortanoSmoke", "smoke", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80,
                              nullptr, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(w);
    UpdateWindow(w.get());
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_GE(g_paints, 1);

    // What the window shows: its square and nothing of it elsewhere.
    const tdr::testing::picture shown = tdr::testing::picture::of_window(w.get());
    ASSERT_EQ(shown.width(), 120);
    EXPECT_EQ(shown.count_exactly(RECT{10, 10, 60, 60}, RGB(255, 0, 0)), 50 * 50);
    EXPECT_EQ(shown.count_exactly(shown.rect(), RGB(255, 0, 0)), 50 * 50);
    EXPECT_EQ(shown.at(90, 70), RGB(255, 255, 255));

    // The same drawn into a memory bitmap, whose pixels GDI reads back.
    HDC screen = GetDC(w.get());
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 120, 80);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = {0, 0, 120, 80};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        Gdiplus::Graphics g(mem);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        g.FillRectangle(&red, 10, 10, 50, 50);
    }
    EXPECT_EQ(GetPixel(mem, 30, 30), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 90, 70), RGB(255, 255, 255));

    // Keep a picture for people to look at.
    {
        Gdiplus::Bitmap picture(bmp, nullptr);
        CLSID png;
        ASSERT_TRUE(EncoderClsid(L"image/png", &png));
        const std::string name = std::string(VORTANO_TEST_OUTPUT) + "/smoke.png";
        std::wstring wide(name.size(), L'\0');
        wide.resize(MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), &wide[0], int(wide.size())));
        EXPECT_EQ(picture.Save(wide.c_str(), &png, nullptr), Gdiplus::Ok);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(w.get(), screen);
}
