/*
 * Groups the points of pump curves by efficiency and puts each group in drawing order, helped by
 * control points that link, close or end a line. Collection fills one assembler per efficiency,
 * curve by curve and along the points of each. That order is kept and relied on, so collection
 * must come before a line is built. There are two ways to build: assemble_lines picks a direction
 * by geometry, while split_into_segments picks a mode from the control points present and can cut
 * at missing curves. Both record the resulting shape in mode_, which becomes the kind of a
 * segment.
 */
#include <tdr/pumpcatalog/iso/iso_work.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/iso/iso_efficiency.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

bool of_kind(const IsoPoint& p, std::int32_t kind) { return p.kind == kind; }

IsoPoint as_kind(IsoPoint p, std::int32_t kind)
{
    p.kind = kind;
    return p;
}

// Exact comparison: it detects the same point used twice, not points that lie close together.
bool same_place(const IsoPoint& a, const IsoPoint& b) { return a.x == b.x && a.y == b.y; }

template <class Pred>
void append_in_order(std::vector<IsoPoint>& to, const std::vector<IsoPoint>& from, Pred wanted)
{
    for (const IsoPoint& p : from)
        if (wanted(p)) to.push_back(p);
}

template <class Pred>
void append_last_to_first(std::vector<IsoPoint>& to, const std::vector<IsoPoint>& from, Pred wanted)
{
    for (auto it = from.rbegin(); it != from.rend(); ++it)
        if (wanted(*it)) to.push_back(*it);
}

IsoSegment segment_of(double value, std::int32_t kind, std::vector<IsoPoint> points)
{
    IsoSegment s;
    s.value = value;
    s.kind = kind;
    s.points = std::move(points);
    return s;
}

} // namespace

void iso_efficiency_assembler::add_point(double value, double x, double y, std::int32_t kind,
                                         const std::string& label, std::int32_t curve_index)
{
    // Each call overwrites the value, so one assembler must be fed points of a single efficiency.
    value_ = value;
    IsoPoint p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    p.label = label;
    p.curve_index = curve_index;
    points_.push_back(std::move(p));
}

void iso_efficiency_assembler::add_control_point(double value, double x, double y, std::int32_t type)
{
    // The first control point of a type wins; later ones and unknown types are ignored.
    if (type < 0 || type > 3 || control_points_.count(type) != 0) return;
    IsoPoint p;
    p.x = x;
    p.y = y;
    p.value = value;
    control_points_[type] = p;
}

IsoPoint iso_efficiency_assembler::control(std::int32_t type) const
{
    const auto it = control_points_.find(type);
    // Callers judge presence by x alone, so a control point stored at zero flow counts as absent.
    return it != control_points_.end() ? it->second : IsoPoint();
}

// True when at least two curves have their nose at this level and each of those curves also has a
// rising point here. That happens when neighbouring curves cross their common top level twice: the
// first crossing is rising, the second is the nose.
bool iso_efficiency_assembler::shared_top() const
{
    std::size_t noses = 0;
    for (const IsoPoint& n : points_) {
        if (n.kind != iso_nose) continue;
        ++noses;
        const bool rises = std::any_of(points_.begin(), points_.end(), [&](const IsoPoint& p) {
            return p.kind == iso_rising && p.curve_index == n.curve_index;
        });
        if (!rises) return false;
    }
    return noses > 1;
}

// Fills L with the points in drawing order and returns the segments already finished on the way.
// Take curves 0 and 1 with rising points r0, r1 and falling points f0, f1. Forward with a turning
// point P, L becomes r0, r1, P, f1, f0, followed by the end point or else the closing point.
// Backward it becomes E, f1, f0, P, r0, r1. L is cleared first, so a second call in the other
// direction starts afresh.
std::vector<IsoSegment> iso_efficiency_assembler::build_lines(bool forward, const IsoPoint& P, const IsoPoint& C,
                                                              const IsoPoint& E, bool has_p, bool has_c, bool has_e,
                                                              std::vector<IsoPoint>& L)
{
    std::vector<IsoSegment> made;
    const auto rising = [](const IsoPoint& p) { return of_kind(p, iso_rising); };
    const auto falling = [](const IsoPoint& p) { return of_kind(p, iso_falling); };
    L.clear();
    if (!forward && has_e) L.push_back(as_kind(E, iso_end));
    if (forward && shared_top()) {
        // Up the rising points and back along the noses, as the line runs round a shared top.
        append_in_order(L, points_, rising);
        append_last_to_first(L, points_, [](const IsoPoint& p) { return p.kind == iso_nose; });
    } else if (forward) {
        append_in_order(L, points_, [](const IsoPoint& p) { return p.kind == iso_rising || p.kind == iso_nose; });
    }
    else
        append_last_to_first(L, points_, [](const IsoPoint& p) { return p.kind == iso_nose || p.kind == iso_falling; });
    // Without a turning point nothing links the two sides, so the side gathered so far becomes an
    // open line of its own and L starts again for the other.
    if (!has_p) {
        if (!L.empty()) {
            mode_ = 0;
            made.push_back(segment_of(value_, mode_, L));
            L.clear();
        }
    } else if (std::none_of(points_.begin(), points_.end(), [](const IsoPoint& p) { return p.kind == iso_nose; })) {
        // A nose already marks the turn, so the control point is used only when there is none.
        L.push_back(as_kind(P, iso_turning));
    }
    if (forward && !has_p) {
        if (has_c) L.push_back(as_kind(C, iso_closing));
        if (has_e) L.push_back(as_kind(E, iso_end));
    }
    if (!forward && has_p)
        append_in_order(L, points_, rising);
    else if (forward && !has_p)
        append_in_order(L, points_, falling);
    else
        append_last_to_first(L, points_, falling);
    if (forward && has_p) {
        // An end point takes precedence and leaves the line open; only a closing point without an
        // end point makes a loop.
        if (has_e) {
            L.push_back(as_kind(E, iso_end));
        } else if (has_c) {
            // A closing point already on the line would put a doubled point into the loop.
            if (std::none_of(L.begin(), L.end(), [&](const IsoPoint& p) { return same_place(p, C); }))
                L.push_back(as_kind(C, iso_closing));
            mode_ = 1;
        }
    }
    return made;
}

std::vector<IsoSegment> iso_efficiency_assembler::assemble_lines()
{
    const IsoPoint P = control(iso_control_turning), C = control(iso_control_closing), E = control(iso_control_end);
    const bool has_p = P.x != 0.0, has_c = C.x != 0.0, has_e = E.x != 0.0;
    // A lone point needs a turning or closing point, and no end point, to make a line.
    if (points_.size() == 1 && (has_e || (!has_p && !has_c))) return {};

    bool forward = true;
    // A group that opens with a nose and goes on with another kind is built backward from the
    // start.
    if (points_.size() >= 2 && points_[0].kind == iso_nose && points_[1].kind != iso_nose) {
        forward = false;
        mode_ = 2;
    }
    std::vector<IsoPoint> L;
    std::vector<IsoSegment> lines = build_lines(forward, P, C, E, has_p, has_c, has_e, L);
    if (has_p) {
        // Runs at most twice: the direction can change only from forward to backward, and the
        // backward pass either returns or breaks.
        for (;;) {
            const auto turn = std::find_if(L.begin(), L.end(), [](const IsoPoint& p) {
                return p.kind == iso_turning || p.kind == iso_nose;
            });
            if (turn == L.end()) break;
            const std::size_t u = static_cast<std::size_t>(turn - L.begin());
            // The chord needs a neighbour on each side of the turn; without both the order stands
            // as built.
            if (u == 0 || u + 1 >= L.size() || L[u + 1].x == 0.0) break;
            const IsoPoint &a = L[u - 1], &t = L[u], &b = L[u + 1];
            // d and d_turn are the intercepts of two parallel lines, one through a and b and one
            // through the turn. With a = (100, 40), b = (200, 20) and the turn at (160, 35), s is
            // -0.2, d is 60 and d_turn is 67, so the turn lies above and a forward line is rebuilt
            // backward.
            const double s = (a.y - b.y) / (a.x - b.x);
            const double d = a.y - s * a.x;
            const double d_turn = t.y - s * t.x;
            if (forward && d < d_turn) {
                // The turning point lies above the chord: the line runs the other way round.
                forward = false;
                // Replaces the 1 that the forward build may have set for a loop; a backward build
                // with a turning point leaves the mode alone.
                mode_ = 2;
                const auto more = build_lines(forward, P, C, E, has_p, has_c, has_e, L);
                lines.insert(lines.end(), more.begin(), more.end());
                continue;
            }
            // Backward needs the turn on or above the chord. Otherwise the level gives no line,
            // since with a turning point build_lines hands back no finished segments.
            if (!forward && d > d_turn) return lines;
            break;
        }
    }
    if (!L.empty()) lines.push_back(segment_of(value_, mode_, L));
    return lines;
}

std::vector<IsoSegment> iso_efficiency_assembler::split_into_segments(bool no_split)
{
    IsoPoint P = control(iso_control_turning), C = control(iso_control_closing), E = control(iso_control_end);
    bool has_p = P.x > 0.0, has_c = C.x > 0.0;
    const bool has_e = E.x > 0.0;
    // A nose on the first collected point stands in for the closing point, and one on the last for
    // the turning point. Only the local copies change, so the stored control points stay as they
    // were. The loops further down take rising and falling points alone, so a nose enters a line
    // only this way.
    if (!points_.empty() && points_.front().kind == iso_nose) {
        C.x = points_.front().x;
        C.y = points_.front().y;
        has_c = C.x > 0.0;
    }
    if (points_.size() > 1 && points_.back().kind == iso_nose) {
        P.x = points_.back().x;
        P.y = points_.back().y;
        has_p = P.x > 0.0;
    }
    // Nothing can be linked without a control point, and a lone point with an end point makes no
    // line either.
    if ((points_.size() == 1 && has_e) || (!has_p && !has_c && !has_e)) return {};

    if (std::all_of(points_.begin(), points_.end(), [](const IsoPoint& p) { return p.kind == iso_nose; }))
        mode_ = 0;
    else if (has_c && has_p)
        mode_ = 1;
    else if (has_c)
        mode_ = 2;
    else if (has_p)
        mode_ = 3;

    std::vector<IsoSegment> segments;
    std::vector<IsoPoint> current;
    // A negative index means no curve point has been added yet, which is_curve_index_jump never
    // treats as a jump.
    std::int32_t last_index = -1;
    bool split_off = false;
    const auto add_curve_point = [&](const IsoPoint& p, bool falling_side) {
        // With curve 2 added last, a point of curve 4 cuts the line here, as curve 3 does not
        // reach this level. The piece so far is stored and the new point starts the next one.
        if (!no_split && is_curve_index_jump(last_index, p.curve_index)) {
            const std::int32_t kind = falling_side && mode_ == 3 ? 3 : 0;
            segments.push_back(segment_of(value_, kind, std::move(current)));
            // A moved-from vector has no guaranteed content, so it is cleared before reuse.
            current.clear();
            split_off = true;
        }
        current.push_back(p);
        last_index = p.curve_index;
    };
    const auto rising_in_order = [&] {
        for (const IsoPoint& p : points_)
            if (p.kind == iso_rising) add_curve_point(p, false);
    };
    const auto rising_last_to_first = [&] {
        for (auto it = points_.rbegin(); it != points_.rend(); ++it)
            if (it->kind == iso_rising) add_curve_point(*it, false);
    };
    const auto falling_in_order = [&] {
        for (const IsoPoint& p : points_)
            if (p.kind == iso_falling) add_curve_point(p, true);
    };
    const auto falling_last_to_first = [&] {
        for (auto it = points_.rbegin(); it != points_.rend(); ++it)
            if (it->kind == iso_falling) add_curve_point(*it, true);
    };

    // The turning point P links the two sides beyond the last curve, the closing point C before
    // the first. For curves 0 and 1, mode 1 gives r0, r1, P, f1, f0, C; mode 2 gives r1, r0, C,
    // f0, f1; the default gives r0, r1, P, f1, f0. Mode 0 has no link and keeps the sides as two
    // segments.
    switch (mode_) {
    case 0:
        rising_in_order();
        segments.push_back(segment_of(value_, 0, std::move(current)));
        current.clear();
        // The falling side starts a segment of its own, so its first point must not be compared
        // with the last rising one.
        last_index = -1;
        falling_last_to_first();
        if (has_e) current.push_back(as_kind(E, iso_end));
        break;
    case 1:
        rising_in_order();
        current.push_back(as_kind(P, iso_turning));
        falling_last_to_first();
        current.push_back(as_kind(C, iso_closing));
        // A loop cut into pieces is no loop any more.
        if (split_off) mode_ = 0;
        break;
    case 2:
        rising_last_to_first();
        current.push_back(as_kind(C, iso_closing));
        falling_in_order();
        if (has_e) current.push_back(as_kind(E, iso_end));
        break;
    default:
        rising_in_order();
        current.push_back(as_kind(P, iso_turning));
        falling_last_to_first();
        if (has_e) current.push_back(as_kind(E, iso_end));
        break;
    }
    // The last piece is stored even when it has no points; make_iso_work_for drops such segments.
    segments.push_back(segment_of(value_, mode_, std::move(current)));
    return segments;
}

void collect_iso_points(iso_assembler_map& result, const std::vector<calcs::performance_curve>& curves,
                        const std::vector<pump_catalog::IsoPoint>& control_points, bool convert, bool labels)
{
    // The very first point of the first curve decides whether the set has efficiencies; without
    // one there, nothing is added, control points included.
    if (curves.empty() || curves.front().size() == 0 || !curves.front().first().efficiency()) return;
    const auto flow_of = [convert](double si) { return convert ? units::gpm.from_base(si) : si; };
    const auto head_of = [convert](double si) { return convert ? units::ft.from_base(si) : si; };
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const calcs::performance_curve& curve = curves[c];
        if (curve.size() == 0) continue;
        const std::string label = labels ? curve.get_label(nullptr) : std::string();
        std::int32_t kind = iso_rising;
        double previous = curve.first().efficiency().value_or(0.0);
        const auto& points = curve.points();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const calcs::curve_point& p = points[i];
            if (!(p.flow().value() > 0.0)) continue;
            const double e = calcs::round_to_decimals(p.efficiency().value_or(0.0), 10);
            // The kind moves only from rising to nose to falling within a curve. Efficiencies 60,
            // 70, 80, 80, 70 give rising, rising, rising, nose, falling, as the first 80 is not
            // above its successor.
            if (previous > e) kind = iso_falling;
            if (kind == iso_rising) {
                const double next = i + 1 < points.size() ? points[i + 1].efficiency().value_or(0.0) : 0.0;
                if (e > next) kind = iso_nose;
            }
            result[e].add_point(e, flow_of(p.flow().value()), head_of(p.head().value()), kind, label,
                                static_cast<std::int32_t>(c));
            previous = e;
        }
    }
    for (const pump_catalog::IsoPoint& cp : control_points) {
        if (cp.Eff == 0.0) continue;
        // Eff is used as the key unrounded, so a control point meets the curve points only if it
        // equals their rounded efficiency exactly.
        result[cp.Eff].add_control_point(cp.Eff, flow_of(cp.Flo.value()), head_of(cp.Head.value()), cp.Type);
    }
}

std::pair<double, double> get_iso_efficiency_range(const calcs::pump_hydraulics& hydraulics)
{
    const auto& curves = hydraulics.Curves;
    if (curves.empty() || curves.front().size() == 0 || !curves.front().first().efficiency()) return {0.0, 0.0};
    // A line needs two points, so an efficiency counts only when it occurs at least twice. With 60
    // twice, 70 once and 80 three times, the range is 60 to 80.
    std::map<double, int> counts;
    for (const auto& curve : curves)
        for (const auto& p : curve.points())
            if (p.flow().value() > 0.0) ++counts[calcs::round_to_decimals(p.efficiency().value_or(0.0), 10)];
    for (const pump_catalog::IsoPoint& cp : hydraulics.IsoWork) {
        if (cp.Eff == 0.0) continue;
        // Control points add to efficiencies found on the curves but bring in no new ones.
        const auto it = counts.find(cp.Eff);
        if (it != counts.end()) ++it->second;
    }
    std::pair<double, double> range(0.0, 0.0);
    bool any = false;
    // The map is in ascending order, so the first entry that qualifies is the lowest and the last
    // one the highest.
    for (const auto& entry : counts) {
        if (entry.second < 2) continue;
        if (!any) range.first = entry.first;
        range.second = entry.first;
        any = true;
    }
    return range;
}

bool is_curve_index_jump(std::int32_t previous, std::int32_t index)
{
    if (previous < 0) return false;
    // The difference is taken in 64 bits so that extreme indices cannot overflow. From 2, the
    // indices 1, 2 and 3 are no jump, while 4 is.
    const std::int64_t d = static_cast<std::int64_t>(previous) - index;
    return d > 1 || d < -1;
}

std::vector<IsoSegment> make_iso_work(const calcs::pump_hydraulics& hydraulics)
{
    return make_iso_work_for(hydraulics.Curves, hydraulics.IsoWork);
}

std::vector<IsoSegment> make_iso_work_for(const std::vector<calcs::performance_curve>& curves,
                                          const std::vector<pump_catalog::IsoPoint>& control_points)
{
    const std::vector<double> levels = calcs::iso_efficiency_levels_for_curves(curves);
    // There is one result per curve in the same order, which lets crossings[i] be paired with
    // curves[i] below.
    const auto crossings = calcs::iso_efficiency_crossings(curves, levels, true, false);
    // Each curve with its crossings of the levels among its own points.
    std::vector<calcs::performance_curve> merged;
    merged.reserve(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        calcs::performance_curve curve(curves[i]);
        auto& points = curve.points();
        for (const auto& x : crossings[i].points()) {
            // Where a crossing falls exactly on a flow the curve already has, the curve's own
            // point stays.
            const bool taken = std::any_of(points.begin(), points.end(),
                                           [&](const calcs::curve_point& p) { return p.flow() == x.flow(); });
            if (!taken) points.push_back(x);
        }
        // The kinds are read off the rise and fall of efficiency along the flow, so the appended
        // crossings must be sorted in first.
        std::stable_sort(points.begin(), points.end(),
                         [](const calcs::curve_point& a, const calcs::curve_point& b) { return a.flow() < b.flow(); });
        merged.push_back(std::move(curve));
    }
    iso_assembler_map assemblers;
    // Points stay in base units here and carry their curve's label.
    collect_iso_points(assemblers, merged, control_points, false, true);
    std::vector<IsoSegment> work;
    for (auto& entry : assemblers) {
        // Merging leaves the curves' own points in as well, and this drops their groups unless
        // they lie on a level. Levels are whole numbers, so an exact comparison is enough.
        if (!levels.empty() && std::find(levels.begin(), levels.end(), entry.first) == levels.end()) continue;
        // Splitting is switched off, so a curve that misses the level does not cut the line.
        for (auto& segment : entry.second.split_into_segments(true))
            if (!segment.points.empty() && segment.value > 0.0) work.push_back(std::move(segment));
    }
    return work;
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
