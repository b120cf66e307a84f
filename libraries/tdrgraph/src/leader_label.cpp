/*
 * Draws a line between two pixel positions and then its text, if there is any, localizing the
 * decimals when a language is given.
 */
#include <tdr/tdrgraph/leader_label.h>

#include <tdr/gui/language.h>
#include <tdr/tdrgraph/axes.h>

#include <cmath>

void LeaderLabel::Draw(CAxes& pane, const CLanguage* language) const
{
    pane.MoveToPixel(start, colour, std::round(line_width), 0);
    pane.LineToPixel(end);
    if (text.empty()) return;
    pane.DrawText(text_point, language != nullptr ? language->LocalizeDecimal(text) : text, -1, alignment);
}
