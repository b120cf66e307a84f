#pragma once
// One leader of a pane: a line from a start to an end pixel and a text beside it.

#include <tdr/tdrgraph/types.h>

#include <string>

class CAxes;
class CLanguage;

struct LeaderLabel {
    DevicePoint start;
    DevicePoint end;
    DevicePoint text_point;
    unsigned alignment = 0; // flags of CAxes::DrawText
    std::string text;
    COLORREF colour = 0;
    double line_width = 1.0;

    // With a language the text's decimal points become its separator.
    void Draw(CAxes& pane, const CLanguage* language) const;
};
