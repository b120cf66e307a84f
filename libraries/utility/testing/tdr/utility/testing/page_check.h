#pragma once
// What a printed page put where, read back from the records of the metafile it was drawn on: the
// box of every text and picture, and the faults a reader of the paper would see, texts that run
// past the margins or print over one another or over a picture. What a drawing (a graph) puts
// inside its own clipped rectangle is the drawing's: its labels are checked where it is drawn.

#include <tdr/utility/testing/emf_texts.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tdr {
namespace testing {

struct drawn_box {
    std::string what;  // the text, or "(picture)"
    RECT box{};        // left and top inside, right and bottom just outside
    bool picture = false;
    bool clipped = false;  // drawn inside a clipping rectangle: part of a drawing
    RECT clip{};
};

namespace page_check_detail {

struct clipping {
    bool on = false;
    RECT rect{};
};

struct collected {
    std::vector<drawn_box> boxes;
    clipping clip;
    std::vector<clipping> saved;
};

inline RECT intersected(const clipping& c, const RECT& r)
{
    if (!c.on) return r;
    return {std::max(c.rect.left, r.left), std::max(c.rect.top, r.top), std::min(c.rect.right, r.right),
            std::min(c.rect.bottom, r.bottom)};
}

inline void add(collected& out, drawn_box b)
{
    b.clipped = out.clip.on;
    b.clip = out.clip.rect;
    out.boxes.push_back(b);
}

inline int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* out = reinterpret_cast<collected*>(data);
    const auto* base = reinterpret_cast<const char*>(record);
    switch (record->iType) {
    case EMR_SAVEDC:
        out->saved.push_back(out->clip);
        break;
    case EMR_RESTOREDC: {
        const auto* r = reinterpret_cast<const EMRRESTOREDC*>(record);
        for (LONG n = r->iRelative; n < 0 && !out->saved.empty(); ++n) {
            out->clip = out->saved.back();
            out->saved.pop_back();
        }
        break;
    }
    case EMR_EXTSELECTCLIPRGN: {
        const auto* r = reinterpret_cast<const EMREXTSELECTCLIPRGN*>(record);
        if (r->cbRgnData == 0) {
            out->clip.on = false;
        } else {
            const auto* header = reinterpret_cast<const RGNDATAHEADER*>(r->RgnData);
            const RECT bound = header->rcBound;
            out->clip.rect = r->iMode == RGN_AND ? intersected(out->clip, bound) : bound;
            out->clip.on = true;
        }
        break;
    }
    case EMR_INTERSECTCLIPRECT: {
        const auto* r = reinterpret_cast<const EMRINTERSECTCLIPRECT*>(record);
        const RECTL& c = r->rclClip;
        out->clip.rect = intersected(out->clip, RECT{c.left, c.top, c.right, c.bottom});
        out->clip.on = true;
        break;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        if (t->emrtext.nChars == 0) break;  // a band filled by an empty opaque output
        drawn_box b;
        if (record->iType == EMR_EXTTEXTOUTA) {
            b.what.assign(base + t->emrtext.offString, t->emrtext.nChars);
        } else {
            const auto* wide = reinterpret_cast<const wchar_t*>(base + t->emrtext.offString);
            for (DWORD i = 0; i < t->emrtext.nChars; ++i) b.what += static_cast<char>(wide[i]);
        }
        // Blanks alone cover nothing a reader sees.
        if (b.what.find_first_not_of(' ') == std::string::npos) break;
        // The advance of each character; the record's bounds run one unit past the text's cell
        // at the bottom.
        const auto* dx = reinterpret_cast<const INT*>(base + t->emrtext.offDx);
        int width = 0;
        for (DWORD i = 0; i < t->emrtext.nChars; ++i) width += dx[i];
        b.box.left = t->emrtext.ptlReference.x;
        b.box.top = t->emrtext.ptlReference.y;
        b.box.right = b.box.left + width;
        b.box.bottom = b.box.top + std::max<LONG>(0, t->rclBounds.bottom - t->rclBounds.top - 1);
        add(*out, b);
        break;
    }
    case EMR_STRETCHDIBITS: {
        const auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        drawn_box b;
        b.what = "(picture)";
        b.picture = true;
        b.box = {r->xDest, r->yDest, r->xDest + r->cxDest, r->yDest + r->cyDest};
        add(*out, b);
        break;
    }
    default:
        break;
    }
    return 1;
}

inline std::string describe(const drawn_box& b)
{
    return "\"" + b.what + "\" at " + std::to_string(b.box.left) + "," + std::to_string(b.box.top) + "-" +
           std::to_string(b.box.right) + "," + std::to_string(b.box.bottom);
}

inline bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace page_check_detail

// The texts (not blank) and pictures of the metafile, in drawing order. Ends the recording.
inline std::vector<drawn_box> drawn_boxes(emf_recorder& emf)
{
    page_check_detail::collected out;
    EnumEnhMetaFile(nullptr, emf.metafile(), page_check_detail::collect, &out, nullptr);
    return out.boxes;
}

// One line for each text or picture of the page that leaves the area (the page inside the user's
// margins), each text that reaches into a drawing's rectangle, and each two that overlap. Empty
// for a page a reader finds in order.
inline std::vector<std::string> layout_faults(const std::vector<drawn_box>& boxes, const RECT& area)
{
    using page_check_detail::describe;
    using page_check_detail::overlap;
    std::vector<const drawn_box*> page;
    std::vector<RECT> drawings;
    for (const auto& b : boxes) {
        if (!b.clipped) {
            page.push_back(&b);
        } else if (std::none_of(drawings.begin(), drawings.end(),
                                [&](const RECT& d) { return EqualRect(&d, &b.clip) != FALSE; })) {
            drawings.push_back(b.clip);
        }
    }
    std::vector<std::string> faults;
    for (const drawn_box* b : page) {
        const RECT& r = b->box;
        if (r.left < area.left || r.right > area.right || r.top < area.top || r.bottom > area.bottom)
            faults.push_back(describe(*b) + " leaves the margins");
        // A logo may stand in a graph's corner; a text may not.
        for (const RECT& d : drawings)
            if (!b->picture && overlap(r, d)) faults.push_back(describe(*b) + " reaches into a drawing");
    }
    for (std::size_t i = 0; i < page.size(); ++i)
        for (std::size_t j = i + 1; j < page.size(); ++j)
            if (overlap(page[i]->box, page[j]->box))
                faults.push_back(describe(*page[i]) + " and " + describe(*page[j]) + " overlap");
    return faults;
}

} // namespace testing
} // namespace tdr
