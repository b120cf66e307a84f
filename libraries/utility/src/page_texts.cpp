// The texts of a printed page, kept until the page ends and then fitted to it: the printouts place
// their lines at fixed positions, which the user's margins may leave too narrow for them.
#include "tdr/utility/print_job.h"

#include "tdr/utility/win32_handles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct waiting_text {
    int x = 0;
    int y = 0;
    std::string text;
    LOGFONTA font{};
    COLORREF colour = 0;
    COLORREF background = 0;
    int mode = TRANSPARENT;
};

// One page at a time: only the user-interface thread prints.
struct open_page {
    HDC dc = nullptr;
    RECT area{};
    std::vector<waiting_text> texts;
    // The texts of the page drawn so far: later ones keep clear of them.
    std::vector<RECT> drawn;
};

open_page& page()
{
    static open_page p;
    return p;
}

// Texts are kept only where their place is a plain device position, as the printouts draw them.
bool kept_as_placed(HDC dc)
{
    POINT window{}, viewport{};
    GetWindowOrgEx(dc, &window);
    GetViewportOrgEx(dc, &viewport);
    const UINT align = GetTextAlign(dc);
    return GetMapMode(dc) == MM_TEXT && window.x == 0 && window.y == 0 && viewport.x == 0 && viewport.y == 0 &&
           (align & (TA_UPDATECP | TA_RIGHT | TA_CENTER | TA_BOTTOM | TA_BASELINE)) == 0;
}

int extent(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The text as it fits the width: whole, or its head with dots; empty when not even that fits.
std::string fitted(HDC dc, const std::string& text, int width)
{
    if (extent(dc, text) <= width) return text;
    const std::string dots = "...";
    std::string head = text;
    while (!head.empty() && extent(dc, head + dots) > width) head.pop_back();
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return head.empty() ? std::string() : head + dots;
}

struct laid_text {
    std::size_t font = 0;
    int width = 0;
    int height = 0;
    int gap = 0;
};

bool same_font(const LOGFONTA& a, const LOGFONTA& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

void PageTextOut(HDC dc, int x, int y, const std::string& text)
{
    open_page& p = page();
    if (p.dc == nullptr || dc != p.dc || !kept_as_placed(dc)) {
        TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
        return;
    }
    if (text.empty()) return;
    waiting_text t;
    t.x = x;
    t.y = y;
    t.text = text;
    if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof t.font, &t.font) == 0) {
        TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
        return;
    }
    t.colour = GetTextColor(dc);
    t.background = GetBkColor(dc);
    t.mode = GetBkMode(dc);
    p.texts.push_back(std::move(t));
}

int PageTabbedTextOut(HDC dc, int x, int y, const std::string& text, const std::vector<int>& stops, int origin)
{
    // As TabbedTextOut places the pieces: each tab goes to the next stop beyond the text before
    // it; one stop is the distance between stops, and past the last one they are eight average
    // characters apart.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    std::vector<int> left = stops;
    int step = 8 * metrics.tmAveCharWidth;
    if (left.size() == 1) {
        step = left.front();
        left.clear();
    }
    int at = x;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        const std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (!piece.empty()) PageTextOut(dc, at, y, piece);
        const int end = at + extent(dc, piece);
        if (tab == std::string::npos) return end;
        while (!left.empty() && origin + std::abs(left.front()) <= end) left.erase(left.begin());
        if (!left.empty()) {
            at = origin + std::abs(left.front());
        } else if (step > 0) {
            at = origin + ((end - origin) / step + 1) * step;
        } else {
            at = end;
        }
        start = tab + 1;
    }
}

void BeginPageTexts(HDC dc, const RECT& area)
{
    open_page& p = page();
    p.dc = dc;
    p.area = area;
    p.texts.clear();
    p.drawn.clear();
}

void DiscardPageTexts(HDC dc)
{
    open_page& p = page();
    if (p.dc != dc) return;
    p.dc = nullptr;
    p.texts.clear();
    p.drawn.clear();
}

void FlushPageTexts(HDC dc)
{
    open_page& p = page();
    if (p.dc != dc || dc == nullptr || p.texts.empty()) return;
    std::vector<waiting_text> texts;
    texts.swap(p.texts);
    const RECT area = p.area;

    const HGDIOBJ font_before = GetCurrentObject(dc, OBJ_FONT);
    const COLORREF colour_before = GetTextColor(dc);
    const COLORREF background_before = GetBkColor(dc);
    const int mode_before = GetBkMode(dc);

    std::vector<LOGFONTA> styles;
    std::vector<tdr::utility::gdi_object<HFONT>> fonts;
    auto use = [&](std::size_t font) { SelectObject(dc, fonts[font].get()); };
    std::vector<laid_text> laid(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto known = std::find_if(styles.begin(), styles.end(),
                                        [&](const LOGFONTA& s) { return same_font(s, texts[i].font); });
        laid[i].font = static_cast<std::size_t>(known - styles.begin());
        if (known == styles.end()) {
            styles.push_back(texts[i].font);
            fonts.emplace_back(CreateFontIndirectA(&texts[i].font));
        }
        use(laid[i].font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        laid[i].width = extent(dc, texts[i].text);
        laid[i].height = metrics.tmHeight;
        laid[i].gap = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    }
    auto box = [&](std::size_t i) {
        return RECT{texts[i].x, texts[i].y, texts[i].x + laid[i].width, texts[i].y + laid[i].height};
    };
    auto same_line = [](const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; };

    // The texts of a line, left to right. A text that the one before it runs into moves right,
    // behind it, where it then still ends before the next text of its line and the right margin:
    // both are read whole. Texts that start within a few characters of each other are no two
    // columns but a collision, settled below.
    auto to_the_right = [&](int x_left, int gap, int x) { return x > x_left + 4 * gap; };
    auto room_right_of = [&](std::size_t i) {
        const RECT mine = box(i);
        int end = area.right;
        for (std::size_t j = 0; j < texts.size(); ++j)
            if (j != i && to_the_right(mine.left, laid[i].gap, texts[j].x) && same_line(mine, box(j)))
                end = std::min(end, texts[j].x - laid[i].gap);
        for (const RECT& d : p.drawn)
            if (to_the_right(mine.left, laid[i].gap, d.left) && same_line(mine, d))
                end = std::min(end, static_cast<int>(d.left) - laid[i].gap);
        return end;
    };
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return texts[a].x < texts[b].x; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const RECT mine = box(i);
        int behind = mine.left;
        for (std::size_t m = 0; m < k; ++m) {
            const std::size_t j = order[m];
            const RECT left = box(j);
            if (to_the_right(left.left, laid[j].gap, mine.left) && same_line(mine, left))
                behind = std::max(behind, static_cast<int>(left.right) + laid[j].gap);
        }
        for (const RECT& d : p.drawn)
            if (to_the_right(d.left, laid[i].gap, mine.left) && same_line(mine, d))
                behind = std::max(behind, static_cast<int>(d.right) + laid[i].gap);
        if (behind > mine.left && behind + laid[i].width <= room_right_of(i)) texts[i].x = behind;
    }

    // A text ends before the right margin and before the next text of its line, drawn already or
    // waiting: there it is shortened with dots.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int end = room_right_of(i);
        if (box(i).right <= end) continue;
        use(laid[i].font);
        texts[i].text = fitted(dc, texts[i].text, end - texts[i].x);
        laid[i].width = extent(dc, texts[i].text);
    }

    // What still lies over a text drawn before it, or outside the page's margins, is left out.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const waiting_text& t = texts[i];
        const RECT mine = box(i);
        if (t.text.empty() || mine.left < area.left || mine.top < area.top || mine.bottom > area.bottom) continue;
        const bool covers = std::any_of(p.drawn.begin(), p.drawn.end(), [&](const RECT& d) {
            return same_line(mine, d) && mine.left < d.right && d.left < mine.right;
        });
        if (covers) continue;
        p.drawn.push_back(mine);
        use(laid[i].font);
        SetTextColor(dc, t.colour);
        SetBkColor(dc, t.background);
        SetBkMode(dc, t.mode);
        TextOutA(dc, t.x, t.y, t.text.c_str(), static_cast<int>(t.text.size()));
    }

    SelectObject(dc, font_before);
    SetTextColor(dc, colour_before);
    SetBkColor(dc, background_before);
    SetBkMode(dc, mode_before);
}

void ReservePageArea(HDC dc, const RECT& box)
{
    open_page& p = page();
    if (p.dc == dc && dc != nullptr) p.drawn.push_back(box);
}

void EndPageTexts(HDC dc)
{
    FlushPageTexts(dc);
    DiscardPageTexts(dc);
}
