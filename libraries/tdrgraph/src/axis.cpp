/*
 * Turns the values of the attached drawables into an axis: a range, evenly spaced ticks, labels,
 * grid segments and a caption. RegenRange comes first, because it fills the tick list, range and
 * scale divisor that everything later reads. Measure then takes label widths from those ticks, and
 * GetThickness turns the widths into the space a vertical axis needs. AddXSegments and
 * AddYSegments append styled lines with labels to a list supplied by the caller, while
 * DrawXCaption and DrawYCaption draw directly on the pane. The first attached drawable has a
 * special role, as it formats the tick labels and can dictate the number of divisions.
 */
#include <tdr/tdrgraph/axis.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/display_settings.h>
#include <tdr/tdrgraph/drawable.h>
#include <tdr/utility/logging.h>

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Upper bound in chars for a label, applied both when a tick value is formatted and when a segment
// stores its text.
constexpr std::size_t kLabelLength = 127;
// No axis needs more ticks than this; it guards against absurd ranges.
constexpr int kMaxTicks = 10000;

// Candidate steps in ascending order, multiplied by a power of ten in RegenRange. The order
// matters there: when two candidates leave the same excess, the earlier and therefore finer step
// is kept.
const double kNiceSteps[24] = {0.0005, 0.001, 0.002, 0.0025, 0.005, 0.01, 0.02, 0.025,
                               0.05,   0.1,   0.2,   0.25,   0.5,   1,    2,    2.5,
                               5,      10,    20,    25,     50,    100,  200,  250};

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int axis_round_int(double v) { return static_cast<int>(std::lround(v)); }

bool is_whole(double v) { return std::floor(v) == v; }

} // namespace

// Null becomes an empty label, since building a std::string from a null pointer is undefined.
void GridSegment::SetLabel(const char* text) { SetLabel(text == nullptr ? std::string() : std::string(text)); }

void GridSegment::SetLabel(const std::string& text) { label = text.substr(0, kLabelLength); }

// Sort predicate: lower kinds come first, and within a kind the segment whose start has the larger
// x + y. Equal keys give false both ways, which std::sort requires.
bool GridSegmentDrawsBefore(const GridSegment& a, const GridSegment& b)
{
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.start.x + a.start.y > b.start.x + b.start.y;
}

// Sets the kind together with its colour and pen width, so call it once the kind is final. Any
// kind other than the two grid kinds gets the border style.
void StyleGridSegment(GridSegment& segment, int kind, const GraphDisplaySettings& settings)
{
    segment.kind = kind;
    switch (kind) {
    case kMinorGridLine:
        segment.colour = settings.minor_grid_color;
        segment.width = settings.gridline_interior_minor_pen_weight;
        break;
    case kMajorGridLine:
        segment.colour = settings.major_grid_color;
        segment.width = settings.gridline_interior_major_pen_weight;
        break;
    default:
        segment.colour = settings.border_color;
        segment.width = settings.gridline_axis_border_pen_weight;
        break;
    }
}

CAxis::CAxis(const std::string& name, const std::string& unit_label, bool near_side, int caption_style,
             const std::string& caption)
    : name_(name), caption_(caption), unit_label_(unit_label), caption_style_(caption_style), near_side_(near_side)
{
}

CAxis::~CAxis() = default;

// Returns the value unchanged whatever the unit. RegenRange passes both fixed bounds and drawable
// bounds through here.
double CAxis::ConvertValue(double value, const std::string&) const { return value; }

// Stores the bare pointer without taking ownership, so a drawable has to be removed before it is
// destroyed. Insertion order counts, because the front entry decides label format and preferred
// divisions. Duplicates are not filtered out.
void CAxis::AddDrawable(Drawable* drawable) { drawables_.push_back(drawable); }

// Erases the first match only and does nothing when the drawable is not attached.
void CAxis::RemoveDrawable(Drawable* drawable)
{
    const auto it = std::find(drawables_.begin(), drawables_.end(), drawable);
    if (it != drawables_.end()) drawables_.erase(it);
}

bool CAxis::HasDrawable(const Drawable* drawable) const
{
    return std::find(drawables_.begin(), drawables_.end(), drawable) != drawables_.end();
}

// Equal bounds are how RegenRange recognises that no fixed range was given, so this call lets the
// drawables decide.
void CAxis::RegenRangeFree(CAxes& pane, int divisions, bool exact, const GraphDisplaySettings& settings,
                           const PixelRect& pane_rect)
{
    RegenRange(pane, divisions, exact, settings, pane_rect, Range{0.0, 0.0}, std::string());
}

// Works in four stages: find the data range, pick a step and tick count that cover it, generate
// the ticks, then derive the divisor and final range. A fixed range whose bounds differ replaces
// the drawables' ranges entirely.
void CAxis::RegenRange(CAxes& pane, int divisions, bool exact, const GraphDisplaySettings& settings,
                       const PixelRect& pane_rect, Range fixed, const std::string& fixed_unit)
{
    const Drawable* first = drawables_.empty() ? nullptr : drawables_.front();
    int n_wanted = divisions;
    if ((settings.old_settings & kGraphFineGrid) && !exact) n_wanted *= settings.minor_gridlines_per_major;
    // A preferred count from the first drawable, with -1 meaning none, overrides both the caller's
    // count and the fine grid multiplication.
    if (first != nullptr && first->GetPreferredDivisions() != -1) n_wanted = first->GetPreferredDivisions();
    n_wanted = std::max(1, n_wanted);

    // Data range.
    double min = kInf, max = -kInf;
    const bool has_fixed = fixed.max - fixed.min != 0.0;
    if (has_fixed) {
        min = ConvertValue(fixed.min, fixed_unit);
        max = ConvertValue(fixed.max, fixed_unit);
    } else {
        auto merge = [&](const Drawable* d, Range r) {
            const std::string unit = d->GetUnitForAxis(name_);
            const double lo = ConvertValue(r.min, unit);
            const double hi = ConvertValue(r.max, unit);
            if (lo == 0.0 && hi == 0.0) return; // "no contribution" by convention
            min = std::min(min, lo);
            max = std::max(max, hi);
        };
        for (const Drawable* d : drawables_) {
            merge(d, d->GetRange(name_));
            // A single drawable that refuses exact divisions is enough to allow smaller tick
            // counts below.
            exact = exact && d->AcceptsExactDivisions();
        }
        // The second pass runs after every plain range is merged, so each drawable adjusts against
        // the combined range, including the adjustments of those before it.
        for (const Drawable* d : drawables_) merge(d, d->AdjustRange(pane, name_, Range{min, max}, pane_rect, settings));
    }
    // An infinite bound means that nothing contributed to it. The replacements 0 and 1 keep
    // infinities out of the logarithm and divisions below.
    if (min == kInf || max == -kInf) {
        tdr::utility::log_error("No range returned from RegenRange()", __FILE__, __LINE__);
        if (min == kInf) min = 0.0;
        if (max == -kInf) max = 1.0;
    }
    // A single value needs a width. Zero becomes -0.9 to 0.9 and 100 becomes 95 to 105. For -100
    // the result is min -95 and max -105, which already has the downward direction used for
    // negative data.
    if (min == max) {
        const double v = min;
        if (v == 0.0) {
            min = -0.9;
            max = 0.9;
        } else {
            min = 0.95 * v;
            max = 1.05 * v;
        }
    }
    // Negative data runs from its upper end down, with a negative width.
    if (max > min && min < 0.0 && max <= 0.0) std::swap(min, max);
    const double width = max - min;

    std::vector<int> counts;
    if (exact) {
        counts.push_back(n_wanted);
    } else {
        // Collects smaller counts as well, stopping at the first one that is at most 2 or at most
        // 35% of the wanted count. For 10 wanted divisions this gives 10 down to 3.
        for (int c = n_wanted;; --c) {
            counts.push_back(c);
            if (!(c > 2 && c > 0.35 * n_wanted)) break;
        }
        std::reverse(counts.begin(), counts.end()); // tried from the smallest
    }

    // Picks the power of ten that brings the nice steps near the size of the data. A width of 50
    // gives k = 2, e = 1 and scale 10; a width of 0.03 gives k = 2, e = -1 and scale 0.1.
    const int k = static_cast<int>(std::fabs(std::log10(std::fabs(width))) + 0.5);
    const int e = (width > -1.0 && width < 1.0) ? 1 - k : k - 1;
    const double scale = e == 2 ? 100.0 : std::pow(10.0, e);

    // Carries the sign of width, so it moves outward past max for upward and downward ranges
    // alike.
    const double tol = 0.05 * width;
    double best = kInf;
    double best_step = 1.0;
    int best_n = n_wanted;
    long long best_k0 = 0;
    bool taken = false;
    // Tries every step with every count and keeps the pair that overshoots least. For data from 0
    // to 50 with counts 3 to 10, step 10 with 6 divisions reaches 60 and wins; step 20 with 3
    // divisions also reaches 60 but comes later and is not strictly better.
    for (double nice : kNiceSteps) {
        const double step = nice * scale;
        if (settings.grid_force_integer_increments && !is_whole(settings.minor_gridlines_per_major * step)) continue;
        // A fractional step is useful only if neighbouring ticks read differently. The first
        // drawable is asked about two adjacent ticks near max, and steps too fine for its format
        // are skipped.
        if (!is_whole(step) && first != nullptr) {
            const double lo = std::trunc(max / step) * step;
            if (!first->FormatsDiffer(name_, lo, lo + step)) continue;
        }
        for (int n : counts) {
            if (!(n * step > std::fabs(width))) continue;
            // Index of the first tick in units of step, so ticks fall on multiples of the step and
            // zero is hit when the range spans it.
            long long k0;
            if (min == 0.0) {
                k0 = 0;
            } else if (min < 0.0 && 0.0 < max) {
                // Rounds down so that the first tick lies below the data. With min -30, max 50 and
                // step 10, the tolerance is 4 and floor(-3.4) gives -4, a first tick at -40.
                k0 = static_cast<long long>(std::floor((min - tol) / step));
            } else {
                const double q = (min - tol) / step;
                // A negative quotient starts the axis at zero. That happens for small positive
                // minimums within the tolerance and for negative data, which counts down from
                // zero.
                k0 = q < 0.0 ? 0 : static_cast<long long>(q);
            }
            const double first_tick = k0 * step;
            // The last tick must pass max by more than the 5% tolerance, upwards or downwards
            // depending on the sign of max.
            const bool fits = (max >= 0.0 && first_tick + n * step > max + tol) ||
                              (max <= 0.0 && max + tol > first_tick - n * step);
            if (!fits) continue;
            const double excess = n * step - width;
            // Less excess alone is not enough: it must shrink by a larger factor than the tick
            // count does. Going from 4 divisions with excess 10 to 3 with excess 9 is rejected, as
            // 0.75 is not above 0.9, while excess 5 would be accepted.
            if (excess < best && (best == kInf || static_cast<double>(n) / best_n > excess / best)) {
                best = excess;
                best_step = step;
                best_n = n;
                best_k0 = k0;
                taken = true;
            }
        }
    }
    if (!taken) {
        best_step = 1.0;
        best_n = n_wanted;
        best_k0 = 0;
    }

    // With a fixed range, ticks outside the requested bounds are dropped; the comparison flips
    // when the range runs downward.
    auto passes_fixed = [&](double tick) {
        if (!has_fixed) return true;
        return width > 0.0 ? (min <= tick && tick <= max) : (max <= tick && tick <= min);
    };
    ticks_.clear();
    const double t0 = best_k0 * best_step;
    if (passes_fixed(t0)) ticks_.push_back(t0);
    for (int i = 1; i < kMaxTicks; ++i) {
        // A chosen pair already passes max, so an upward axis ends with best_n + 1 ticks. The
        // second condition matters for the fallback step of 1, where the loop goes on until max is
        // covered or kMaxTicks stops it.
        if (i > best_n && t0 + i * best_step >= max + best_step) break;
        const double tick = width < 0.0 ? t0 - i * best_step : t0 + i * best_step;
        if (passes_fixed(tick)) ticks_.push_back(tick);
    }
    // Downward ticks were generated from the top, and later code expects ascending order.
    if (width < 0.0) std::reverse(ticks_.begin(), ticks_.end());

    // Cleared first so that a divisor from an earlier range cannot linger when the new one needs
    // none.
    scale_divisor_ = 0;
    if (!ticks_.empty() && (settings.old_settings & kGraphScaleDivisor) && std::fabs(max) > 10000.0) {
        const int d = static_cast<int>(std::log10(std::fabs(ticks_.back()))) - 3;
        scale_divisor_ = d == 2 ? 100 : static_cast<int>(std::pow(10.0, d));
    }

    // A fixed range keeps its exact bounds, otherwise the range widens to the outermost ticks. An
    // axis without ticks gets 0 to 0.
    if (has_fixed && !ticks_.empty())
        range_ = Range{min, max};
    else if (!ticks_.empty())
        range_ = Range{ticks_.front(), ticks_.back()};
    else
        range_ = Range{0.0, 0.0};
}

// A non-zero style in the settings wins over the axis's own style, and dash delimited is the last
// resort.
int CAxis::GetCaptionStyle(const GraphDisplaySettings& settings) const
{
    if (settings.axis_label_type != 0) return settings.axis_label_type;
    return caption_style_ != 0 ? caption_style_ : DASH_DELIMITED;
}

// Appends the scale divisor so the reader can undo the division made in GetTickLabel: 10 adds "
// x10" and 100 adds " x10^2".
std::string CAxis::GetUnitText(int style) const
{
    std::string text;
    if (style == BRACKETED_UNIT) text += "[";
    text += unit_label_;
    if (scale_divisor_ != 0) text += " x10";
    // The small addition keeps the cast from truncating to the next lower exponent if the
    // logarithm comes out slightly under a whole number.
    if (scale_divisor_ > 99) text += "^" + std::to_string(static_cast<int>(std::log10(scale_divisor_) + 1e-9));
    if (style == BRACKETED_UNIT) text += "]";
    return text;
}

// The separator belongs to the name part, on the side facing the unit, so name and unit can be
// drawn separately and still read as one caption.
std::string CAxis::GetNameText(int style) const
{
    switch (style) {
    case DASH_DELIMITED_REVERSED: return " - " + GetDisplayName();
    case BRACKETED_UNIT: return GetDisplayName() + " ";
    case ONLY_SHOW_UNIT: return std::string();
    default: return GetDisplayName() + " - ";
    }
}

std::string CAxis::GetCaptionText(int style) const
{
    switch (style) {
    case DASH_DELIMITED_REVERSED: return GetUnitText(style) + GetNameText(style);
    case ONLY_SHOW_UNIT: return GetUnitText(style);
    default: return GetNameText(style) + GetUnitText(style);
    }
}

std::string CAxis::GetUnitText(const GraphDisplaySettings& settings) const
{
    return GetUnitText(GetCaptionStyle(settings));
}

std::string CAxis::GetNameText(const GraphDisplaySettings& settings) const
{
    return GetNameText(GetCaptionStyle(settings));
}

std::string CAxis::GetCaptionText(const GraphDisplaySettings& settings) const
{
    return GetCaptionText(GetCaptionStyle(settings));
}

std::string CAxis::GetUnitFirstCaption(const GraphDisplaySettings& settings) const
{
    return GetUnitText(GetCaptionStyle(settings)) + " - " + GetDisplayName();
}

// Returns at most length - 1 characters, leaving room for a terminator in a buffer of that length:
// 8 gives up to 7. The style is fixed, so the settings do not affect it.
std::string CAxis::CopyCaptionText(std::size_t length) const
{
    if (length == 0) return std::string();
    return GetCaptionText(DASH_DELIMITED).substr(0, length - 1);
}

// Divides by the scale divisor before formatting, so 250000 with a divisor of 100 is formatted as
// 2500. Without drawables there is nothing to format with and the label is empty.
std::string CAxis::GetTickLabel(double value, const GraphDisplaySettings& settings) const
{
    if (drawables_.empty()) return std::string();
    if ((settings.old_settings & kGraphScaleDivisor) && scale_divisor_ != 0) value /= scale_divisor_;
    return drawables_.front()->FormatValue(GetDisplayName(), value).substr(0, kLabelLength);
}

// Needs the ticks and divisor from RegenRange, and must run before GetThickness on a vertical
// axis. A horizontal axis only has its label width reset. On a vertical one the caption font stays
// selected in the pane.
void CAxis::Measure(bool horizontal, CAxes& pane, Gdiplus::GpFont* tick_font, Gdiplus::GpFont* caption_font,
                    const GraphDisplaySettings& settings)
{
    widest_tick_label_ = 0;
    if (horizontal) return;
    float w = 0.0f, h = 0.0f;
    pane.CopyFont(tick_font);
    for (double tick : ticks_) {
        pane.MeasureText(GetTickLabel(tick, settings), w, h);
        widest_tick_label_ = std::max(widest_tick_label_, static_cast<int>(w));
    }
    pane.CopyFont(caption_font);
    pane.MeasureText(GetUnitText(settings), w, h);
    unit_text_width_ = static_cast<int>(w);
    pane.MeasureText(GetDisplayName(), w, h);
    name_width_ = static_cast<int>(w);
}

// Direction 1 gives the height of a horizontal axis from font sizes alone; any other direction
// gives the width of a vertical axis from the measured texts and also stores it in thickness_.
int CAxis::GetThickness(int direction, bool primary, bool last_pane, bool first_pane, bool shared_caption,
                        const GraphDisplaySettings& settings)
{
    const bool joined = settings.remove_space_between_graphs;
    if (direction == 1) {
        // Joined panes share one horizontal axis at the outer edge, so the inner panes reserve
        // nothing.
        if (joined && ((near_side_ && !last_pane) || (!near_side_ && !first_pane))) return 0;
        const bool captioned = (near_side_ && last_pane) || (!near_side_ && first_pane) || settings.always_draw_x_labels;
        double h = axis_round_int(settings.grid_label_font_size);
        if (captioned) {
            // With a far right caption in joined panes, caption and tick labels share one row and
            // the taller font decides. Otherwise the two rows are stacked.
            if (joined && settings.x_label_alignment == FAR_RIGHT)
                h = axis_round_int(std::max(settings.axis_label_font_size, settings.grid_label_font_size));
            else
                h = axis_round_int(settings.axis_label_font_size) + axis_round_int(settings.grid_label_font_size);
        }
        // Only a non-primary axis has tick marks sticking out of the plot, so only it needs room
        // for them.
        if (!primary) h += settings.GetTickLength() + settings.GetLabelGap();
        if (!last_pane) h += 1;
        if (!near_side_ && first_pane && settings.always_draw_borders)
            h = std::max<double>(axis_round_int(h), axis_round_int(settings.gridline_axis_border_pen_weight));
        return axis_round_int(h);
    }
    double w = widest_tick_label_;
    // A shared caption puts the unit text in the label column, which must then be wide enough for
    // either.
    if (shared_caption) w = std::max(w, static_cast<double>(unit_text_width_));
    double o = axis_round_int(w);
    if (!primary) o += settings.GetTickLength() + settings.GetLabelGap();
    if (!shared_caption) {
        o += axis_round_int(settings.axis_label_font_size);
        if (!near_side_)
            o += settings.GetCaptionGap() + settings.GetCaptionMargin();
        else {
            o += settings.GetHairline();
            if (primary) o += settings.GetInnerLabelGap();
        }
    }
    thickness_ = static_cast<int>(o);
    return axis_round_int(o);
}

// Room for two caption lines, half a tick label line and two gaps. Font sizes 12 and 10 with a gap
// of 2 give 24 + 5 + 4 = 33.
int CAxis::GetCaptionHeight(bool off, const GraphDisplaySettings& settings) const
{
    if (off) return 0;
    return axis_round_int(2 * axis_round_int(settings.axis_label_font_size) + axis_round_int(settings.grid_label_font_size) * 0.5 +
                     2 * axis_round_int(settings.GetLabelGap()));
}

int CAxis::GetNameWidth(bool off) const { return off ? 0 : name_width_; }

// Returns how many ticks apart the labels are, with 0 meaning that every tick is labelled, and
// sets the offset IsLabelled needs to hit multiples of the major step. With p = 5, step 10 and a
// first tick at 30, the next major value is 50, two ticks on, so offset is 3 and indices 2 and 7
// (50 and 100) are labelled.
int CAxis::GetLabelPeriod(int& offset, const GraphDisplaySettings& settings) const
{
    offset = 0;
    if (ticks_.size() < 2) return 0;
    const int p = settings.minor_gridlines_per_major;
    if (p > static_cast<int>(ticks_.size())) return 0;
    if (!drawables_.empty() && drawables_.front()->GetPreferredDivisions() != -1) return 0;
    if (p <= 0) return 0;
    const double step = std::fabs(ticks_[1] - ticks_[0]);
    const double t0 = ticks_[0];
    // For a first tick at or below zero the reference is zero itself, which is a multiple of any
    // major step.
    double m = 0.0;
    if (t0 > 0.0) m = std::ceil(t0 / (p * step)) * (p * step);
    const int c = ReadLeadingInt(FormatAxisNumberText((m - t0) / step));
    offset = p - c;
    return p;
}

bool CAxis::IsLabelled(int index, int period, int offset) const
{
    if (period == 0) return true;
    // The offset may be negative, but a remainder of zero still marks a multiple, so the test
    // holds for either sign.
    const int r = (index + offset) % period;
    return r == 0;
}

// Here a is the device y of the axis line. Labels are measured in whatever font the pane holds on
// entry, because this method selects none.
void CAxis::AddXSegments(CAxes& pane, int a, std::vector<GridSegment>& segments, bool primary,
                         const GraphDisplaySettings& settings) const
{
    const bool joined = settings.remove_space_between_graphs;
    const bool outer = (near_side_ && pane.IsLastPane()) || (!near_side_ && pane.IsFirstPane());
    if (joined && !primary && !outer) return;
    int offset = 0;
    const int period = (settings.old_settings & kGraphFineGrid) ? GetLabelPeriod(offset, settings) : 0;
    int limit = pane.GetRight() - pane.GetRightMargin();
    if (joined && settings.x_label_alignment == FAR_RIGHT) {
        float w, h;
        pane.MeasureText(GetCaptionText(settings), w, h);
        // The far right caption shares the label row in joined panes, so labels must stop before
        // it.
        limit -= static_cast<int>(w);
    }
    const int lt = axis_round_int(settings.GetTickLength());
    const bool no_grid = (settings.old_settings & kGraphNoGrid) != 0;
    // The list may already hold segments of other axes; remembering the start keeps the label
    // trimming below to this axis.
    const std::size_t begin = segments.size();
    const int count = static_cast<int>(ticks_.size());
    for (int i = 0; i < count; ++i) {
        const int x = axis_round_int(pane.XToDevice(ticks_[i]));
        GridSegment s;
        s.SetLabel((!joined || outer) ? GetTickLabel(ticks_[i], settings) : std::string());
        int kind = kFrameLine;
        if (!near_side_) {
            s.start = {x, a};
            s.end = {x, a - lt};
            s.label_anchor = {x, a - lt};
            s.label_alignment = kAlignCentredAbove;
        } else if (!primary) {
            s.start = {x, a};
            s.end = {x, a + lt};
            s.label_anchor = {x, a + lt};
            s.label_alignment = kAlignCentredBelow;
        } else {
            s.start = {x, pane.GetTop() + pane.GetTopMargin()};
            // Without a grid the line collapses to a point but the segment stays, since it still
            // carries the label. The first line is kept as the plot's frame.
            s.end = (no_grid && i != 0) ? s.start : DevicePoint{x, a};
            s.label_anchor = {x, a};
            s.label_alignment = kAlignCentredBelow;
            kind = kMajorGridLine;
        }
        if (i == 0) {
            kind = kFrameLine;
            if (!(near_side_ && !primary)) s.label.clear();
        } else if (i == count - 1) {
            kind = kFrameLine;
            // When the right margin is narrower than the border pen, the line at the last tick is
            // collapsed.
            if (pane.GetRightMargin() < axis_round_int(settings.gridline_axis_border_pen_weight)) s.end = s.start;
            if (primary) s.label.clear();
        } else if (!IsLabelled(i, period, offset)) {
            s.label.clear();
            if (primary) kind = kMinorGridLine;
        }
        StyleGridSegment(s, kind, settings);
        segments.push_back(s);
    }
    // Labels running into the far end of the axis are dropped, from the last one back.
    for (std::size_t i = segments.size(); i-- > begin;) {
        GridSegment& s = segments[i];
        float w = 0.0f, h = 0.0f;
        if (!s.label.empty()) pane.MeasureText(s.label, w, h);
        // Labels are centred on their tick, so half the width counts. With a limit of 500, a label
        // 40 wide at x 485 reaches 505 and is cleared.
        if (s.label_anchor.x + static_cast<int>(w) / 2 >= limit)
            s.label.clear();
        else
            break;
    }
    // A non-primary axis has only short tick marks, so the line they stand on is added separately.
    if (!primary) {
        GridSegment line;
        line.start = {pane.GetLeft() + pane.GetLeftMargin(), a};
        line.end = {pane.GetRight() - pane.GetRightMargin(), a};
        StyleGridSegment(line, kFrameLine, settings);
        segments.push_back(line);
    }
}

// Here a is the device x of the axis line, and device y grows downward, so the last tick is the
// topmost one.
void CAxis::AddYSegments(CAxes& pane, int a, int axis_width, std::vector<GridSegment>& segments, bool primary,
                         bool shared_caption, const GraphDisplaySettings& settings) const
{
    const bool joined = settings.remove_space_between_graphs;
    int offset = 0;
    const int period = (settings.old_settings & kGraphFineGrid) ? GetLabelPeriod(offset, settings) : 0;
    const int lt = axis_round_int(settings.GetTickLength());
    const int gap = axis_round_int(settings.GetLabelGap());
    const bool no_grid = (settings.old_settings & kGraphNoGrid) != 0;
    const unsigned horizontal = near_side_ ? kAlignRight : kAlignLeft;
    const int plot_top = pane.GetTop() + pane.GetTopMargin();
    const int count = static_cast<int>(ticks_.size());
    for (int i = 0; i < count; ++i) {
        const int y = axis_round_int(pane.YToDevice(ticks_[i]));
        GridSegment s;
        unsigned vertical = kAlignCentre;
        bool labelled = true;
        // Text at the pane's bottom edge sits above its tick rather than centred on it, so it does
        // not spill into the pane below.
        if (y == pane.GetBottom()) {
            // Near the top of a joined pane the label would run into the pane above. It is left
            // out when the caption is shared, otherwise hung below its tick.
            vertical = kAlignBottom;
        } else if (joined && y - plot_top <= 1.2 * settings.grid_label_font_size) {
            if (shared_caption)
                labelled = false;
            else
                vertical = kAlignTop;
        }
        if (labelled) s.SetLabel(GetTickLabel(ticks_[i], settings));
        s.label_alignment = horizontal | vertical;
        int kind = kFrameLine;
        if (near_side_ && !primary) {
            s.start = {a, y};
            s.end = {a - lt, y};
            s.label_anchor = {a - lt - gap, y};
        } else if (near_side_) {
            s.start = {a, y};
            s.end = (no_grid && i != 0) ? s.start : DevicePoint{pane.GetRight() - pane.GetRightMargin(), y};
            s.label_anchor = {a - axis_round_int(settings.GetInnerLabelGap()), y};
            kind = kMajorGridLine;
        } else {
            s.start = {a, y};
            s.end = {a + lt, y};
            s.label_anchor = {axis_round_int(a + lt + settings.GetLabelGap()), y};
        }
        const bool by_period = IsLabelled(i, period, offset);
        if (i == 0) {
            if (primary)
                kind = kFrameLine;
            else if (!by_period)
                s.label.clear();
        } else if (i == count - 1) {
            if (!by_period) s.label.clear();
            // In a first pane with no top margin the topmost line falls on the pane's edge, so the
            // line and its label are dropped.
            const bool first_without_top = pane.IsFirstPane() && pane.GetTopMargin() < 1;
            if (!primary) {
                if (first_without_top && pane.GetTop() >= y) {
                    s.end = s.start;
                    s.label.clear();
                }
            } else if (first_without_top) {
                s.end = s.start;
                s.label.clear();
            } else {
                kind = kFrameLine;
            }
        } else if (!by_period) {
            s.label.clear();
            if (primary)
                kind = kMinorGridLine;
            else if (!near_side_)
                s.end = s.start;
        }
        StyleGridSegment(s, kind, settings);
        segments.push_back(s);
    }
    // Extends the border across the label column, so the scales of stacked panes stay visually
    // apart.
    if (joined && !pane.IsLastPane()) {
        GridSegment separator;
        separator.start = {a, pane.GetBottom()};
        const int to = axis_width > 0 ? a - axis_width
                                      : static_cast<int>(settings.axis_label_font_size + settings.GetHairline());
        separator.end = {to, pane.GetBottom()};
        StyleGridSegment(separator, kFrameLine, settings);
        segments.push_back(separator);
    }
    if (!primary) {
        GridSegment line;
        line.start = {a, plot_top};
        line.end = {a, pane.GetBottom() - pane.GetBottomMargin()};
        StyleGridSegment(line, kFrameLine, settings);
        segments.push_back(line);
    }
}

// Only the outermost pane carries the caption, unless panes are separate and the settings ask for
// one on each.
void CAxis::DrawXCaption(CAxes& pane, int a, int band_height, Gdiplus::GpFont* caption_font, bool primary,
                         const GraphDisplaySettings& settings) const
{
    const bool joined = settings.remove_space_between_graphs;
    const bool outer = (near_side_ && pane.IsLastPane()) || (!near_side_ && pane.IsFirstPane());
    if (!outer && !(!joined && settings.always_draw_x_labels)) return;
    const int style = GetCaptionStyle(settings);
    const bool far_right = settings.x_label_alignment == FAR_RIGHT;

    int y;
    unsigned vertical;
    if (!near_side_) {
        y = a - band_height;
        vertical = kAlignTop;
    } else if (joined && far_right) {
        y = a - static_cast<int>(settings.GetLabelGap() * 0.5) + (primary ? 0 : axis_round_int(settings.GetTickLength()));
        vertical = kAlignTop;
    } else {
        y = a + band_height;
        vertical = kAlignBottom;
    }
    int x;
    unsigned horizontal;
    if (far_right) {
        x = pane.GetRight() - pane.GetRightMargin();
        horizontal = kAlignRight;
    } else {
        // Centres on the plot rather than the pane. With width 400, left margin 60 and right
        // margin 20 the offset is 220, midway between 60 and 380.
        x = pane.GetLeft() + (pane.GetWidth() - pane.GetRightMargin() + pane.GetLeftMargin()) / 2;
        horizontal = kAlignCentre;
    }

    pane.CopyFont(caption_font);
    // Equal colours allow the caption to be drawn as one string, which centres it as a whole.
    if (settings.GetUnitLabelColor() == settings.GetCaptionColor()) {
        pane.SetTextColor(settings.GetCaptionColor());
        pane.DrawText({x, y}, GetCaptionText(style), -1, horizontal | vertical);
        return;
    }
    if (style == ONLY_SHOW_UNIT) {
        pane.SetTextColor(settings.GetUnitLabelColor());
        pane.DrawText({x, y}, GetUnitText(style), -1, horizontal | vertical);
        return;
    }
    // Two pieces: the name in bold caption colour, the unit in the unit colour.
    const std::string name = GetNameText(style);
    const std::string unit = GetUnitText(style);
    auto draw_name = [&](DevicePoint at, unsigned flags) {
        pane.SetFont(settings.axis_label_font_size, 800);
        pane.SetTextColor(settings.GetCaptionColor());
        pane.DrawText(at, name, -1, flags);
        float w, h;
        // Measured before the caption font is restored, because the bold text's own width
        // positions the unit beside it.
        pane.MeasureText(name, w, h);
        pane.CopyFont(caption_font);
        return static_cast<int>(w);
    };
    auto draw_unit = [&](DevicePoint at, unsigned flags) {
        pane.CopyFont(caption_font);
        pane.SetTextColor(settings.GetUnitLabelColor());
        pane.DrawText(at, unit, -1, flags);
        float w, h;
        pane.MeasureText(unit, w, h);
        return static_cast<int>(w);
    };
    // Right-aligned text is built from the right edge inwards: the piece that reads last is drawn
    // first, and its width shifts the other one left.
    if (far_right) {
        const unsigned flags = kAlignRight | vertical;
        if (style == DASH_DELIMITED_REVERSED) {
            const int w = draw_name({x, y}, flags);
            draw_unit({x - w, y}, flags);
        } else {
            const int w = draw_unit({x, y}, flags);
            draw_name({x - w, y}, flags);
        }
        return;
    }
    // The centred form makes both pieces meet at x, one ending and the other starting there, so no
    // width is needed.
    const unsigned ends_at = kAlignRight | vertical;
    const unsigned starts_at = vertical;
    // Without a centring flag the vertical flags place the text's top or bottom at y.
    if (style == DASH_DELIMITED_REVERSED) {
        draw_unit({x, y}, ends_at);
        draw_name({x, y}, starts_at);
    } else {
        draw_name({x, y}, ends_at);
        draw_unit({x, y}, starts_at);
    }
}

// The near side caption sits at the outer edge of the axis band. The far side is pulled in by the
// caption margin and, when drawn in one colour, puts the unit first.
void CAxis::DrawYCaption(CAxes& pane, int a, int axis_width, Gdiplus::GpFont* caption_font, bool,
                         const GraphDisplaySettings& settings) const
{
    pane.CopyFont(caption_font);
    const int style = GetCaptionStyle(settings);
    const std::string text = near_side_ ? GetCaptionText(style) : GetUnitFirstCaption(settings);
    const double x = near_side_ ? a - axis_width : a + axis_width - axis_round_int(settings.GetCaptionMargin());
    const unsigned flags = near_side_ ? kAlignCentredBelow : (kAlignCentre | kAlignFontHeight);
    // The last joined pane also holds the horizontal axis in its bottom margin, so that margin is
    // left out when finding the middle: height 300 with margin 40 gives 130.
    const bool joined_last = settings.remove_space_between_graphs && pane.IsLastPane();
    const int y = pane.GetTop() + (joined_last ? (pane.GetHeight() - pane.GetBottomMargin()) / 2 : pane.GetHeight() / 2);

    std::vector<TextLine> lines;
    const double size = settings.axis_label_font_size;
    const int weight = settings.axis_label_font_weight;
    if (settings.GetUnitLabelColor() == settings.GetCaptionColor()) {
        lines.push_back(TextLine{text, size, weight, settings.GetCaptionColor()});
    } else if (style == ONLY_SHOW_UNIT) {
        lines.push_back(TextLine{GetUnitText(style), size, weight, settings.GetUnitLabelColor()});
    } else {
        // Separate pieces let the name be bold and in its own colour; their order follows the
        // style, as in GetCaptionText.
        const TextLine unit{GetUnitText(style), size, weight, settings.GetUnitLabelColor()};
        const TextLine name{GetNameText(style), size, 800, settings.GetCaptionColor()};
        if (style == DASH_DELIMITED_REVERSED)
            lines = {unit, name};
        else
            lines = {name, unit};
    }
    pane.DrawTextLines(Point{x, static_cast<double>(y)}, lines, true, false, flags);
}
