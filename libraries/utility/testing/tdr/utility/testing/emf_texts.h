#pragma once
// Drawing on an enhanced metafile and reading the texts back from its records: what a printout
// put where, without a printer.

#include <windows.h>

#include <string>
#include <vector>

namespace tdr {
namespace testing {

struct emf_text {
    std::string text;
    int x = 0;
    int y = 0;
};

// A reference-sized metafile device context of a page; its logical units are the reference
// device's pixels.
class emf_recorder {
public:
    emf_recorder() : dc_(CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr)) {}
    // A page of that device's kind (a printer's): its resolution and page size.
    explicit emf_recorder(HDC reference) : dc_(CreateEnhMetaFileA(reference, nullptr, nullptr, nullptr)) {}
    ~emf_recorder()
    {
        if (dc_ != nullptr) DeleteEnhMetaFile(CloseEnhMetaFile(dc_));
        if (file_ != nullptr) DeleteEnhMetaFile(file_);
    }
    emf_recorder(const emf_recorder&) = delete;
    emf_recorder& operator=(const emf_recorder&) = delete;

    HDC dc() const { return dc_; }

    // Ends the recording and returns every text drawn, in drawing order.
    const std::vector<emf_text>& texts()
    {
        if (dc_ != nullptr) {
            file_ = CloseEnhMetaFile(dc_);
            dc_ = nullptr;
            EnumEnhMetaFile(nullptr, file_, collect, this, nullptr);
        }
        return texts_;
    }
    // The finished metafile; ends the recording.
    HENHMETAFILE metafile()
    {
        texts();
        return file_;
    }
    // The records of one type, raw.
    std::vector<std::vector<unsigned char>> records(DWORD type)
    {
        texts();
        wanted_ = type;
        found_.clear();
        EnumEnhMetaFile(nullptr, file_, collect_type, this, nullptr);
        return found_;
    }

private:
    static int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
    {
        auto* self = reinterpret_cast<emf_recorder*>(data);
        if (record->iType == EMR_EXTTEXTOUTA || record->iType == EMR_EXTTEXTOUTW) {
            const auto* out = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
            const auto* base = reinterpret_cast<const char*>(record);
            emf_text t;
            t.x = out->emrtext.ptlReference.x;
            t.y = out->emrtext.ptlReference.y;
            if (record->iType == EMR_EXTTEXTOUTA) {
                t.text.assign(base + out->emrtext.offString, out->emrtext.nChars);
            } else {
                const auto* wide = reinterpret_cast<const wchar_t*>(base + out->emrtext.offString);
                for (DWORD i = 0; i < out->emrtext.nChars; ++i) t.text += static_cast<char>(wide[i]);
            }
            self->texts_.push_back(t);
        }
        return 1;
    }
    static int CALLBACK collect_type(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
    {
        auto* self = reinterpret_cast<emf_recorder*>(data);
        if (record->iType == self->wanted_) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(record);
            self->found_.emplace_back(bytes, bytes + record->nSize);
        }
        return 1;
    }

    HDC dc_;
    HENHMETAFILE file_ = nullptr;
    std::vector<emf_text> texts_;
    DWORD wanted_ = 0;
    std::vector<std::vector<unsigned char>> found_;
};

} // namespace testing
} // namespace tdr
