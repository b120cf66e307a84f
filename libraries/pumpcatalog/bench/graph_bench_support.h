#pragma once
// What the graph benchmarks share: GDI+ running, graph options from an ini file of their own
// rather than the user's, a bitmap to paint into, and the water of the demonstration criteria.

#include <tdr/datatables/fluid.h>
#include <tdr/utility/folders.h>

#include <windows.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace graph_bench {

inline double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class session {
public:
    explicit session(const std::string& ini_name)
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) throw std::runtime_error("no GDI+");
        const std::string ini = (std::filesystem::temp_directory_path() / ini_name).string();
        OverrideIniFilePath(ini.c_str());
    }
    ~session()
    {
        OverrideIniFilePath(nullptr);
        Gdiplus::GdiplusShutdown(token_);
    }
    session(const session&) = delete;
    session& operator=(const session&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// A memory device context with a screen-compatible bitmap selected.
class bitmap_dc {
public:
    bitmap_dc(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~bitmap_dc()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    bitmap_dc(const bitmap_dc&) = delete;
    bitmap_dc& operator=(const bitmap_dc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

inline std::shared_ptr<CFluid> water()
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(), UnitValue<DENSITY>(1, 998.2),
                          UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3), 0.0);
    return f;
}

} // namespace graph_bench
