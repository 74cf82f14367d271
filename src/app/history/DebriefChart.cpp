#include "app/history/DebriefChart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/menu/MenuWidgets.h"
#include "flow/CallRecorder.h"
#include "flow/Debrief.h"
#include "platform/Helpers.h"

namespace ulvaro::app {

namespace {

const ImVec4 kSeriesColors[kSeries] = {
    {0.3f, 1.0f, 0.35f, 1},   // heart rate
    {0.25f, 0.9f, 1.0f, 1},   // saturation
    {1.0f, 0.4f, 0.35f, 1},   // mean pressure
    {1.0f, 0.9f, 0.3f, 1},    // breathing rate
    {0.78f, 0.6f, 1.0f, 1},   // brain reserve
    {1.0f, 0.6f, 0.2f, 1},    // blood volume
};

const char* const kRowNames[] = {"drug", "procedure", "breath", "compressions", "shock", "investigation", "decision",
                                 "death"};
constexpr std::size_t kRowCount = std::size(kRowNames);
const ImVec4 kRowColors[kRowCount] = {
    {0.45f, 0.7f, 1.0f, 1},  {0.4f, 0.95f, 0.6f, 1}, {0.55f, 0.85f, 1.0f, 1}, {0.85f, 0.85f, 0.9f, 1},
    {1.0f, 0.95f, 0.3f, 1},  {0.3f, 0.9f, 0.95f, 1}, {1.0f, 1.0f, 1.0f, 1},    {1.0f, 0.3f, 0.25f, 1},
};
const ImVec4 kFirst{1.0f, 0.85f, 0.2f, 1};
const ImU32 kLabel = IM_COL32(165, 172, 185, 255);

// The chart's axes: the lines that share each one, its unit, its usual top and the step its top is rounded to.
struct AxisLook {
    std::array<int, 2> series;
    int count;
    const char* unit;
    float usual, step;
};
constexpr AxisLook kAxes[] = {
    {{0, 3}, 2, "debrief.unit.perMinute", 120, 20},
    {{1, 4}, 2, "debrief.unit.percent", 100, 20},
    {{2, 0}, 1, "debrief.unit.mmHg", 120, 20},
    {{5, 0}, 1, "debrief.unit.volume", 60, 10},
};
constexpr std::size_t kLanes = std::size(kAxes);
// The line each of the monitor's alarms sounds for: heart rate, saturation, mean pressure.
constexpr int kAlarmSeries[] = {0, 1, 2};
// A sounding shows this long after the last moment it was seen.
constexpr double kSounding = 1.5;

ImU32 u32(ImVec4 c, float alpha = 1) { return ImGui::ColorConvertFloat4ToU32({c.x, c.y, c.z, c.w * alpha}); }

// `v` kept from `lo` to `hi`, and at `lo` where there is no room between them.
float within(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

int laneOf(int series) {
    for (std::size_t a = 0; a < kLanes; ++a)
        for (int i = 0; i < kAxes[a].count; ++i)
            if (kAxes[a].series[static_cast<std::size_t>(i)] == series) return static_cast<int>(a);
    return 0;
}

std::string whole(float v) {
    if (!std::isfinite(v)) return "--";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return buf;
}

// The rows a call's marks fill, in their order, and how many marks each holds.
std::array<int, kRowCount> rowCounts(const CallRecord& r) {
    std::array<int, kRowCount> n{};
    for (const CallMark& m : r.marks) ++n[static_cast<std::size_t>(markRow(m))];
    return n;
}

int rowsOf(const CallRecord& r, const Debrief* d) {
    const auto n = rowCounts(r);
    return static_cast<int>(std::count_if(n.begin(), n.end(), [](int k) { return k > 0; })) + (d ? 1 : 0);
}

// The sizes the chart is drawn at with the current font.
struct Sizes {
    float line, row, rowFont, axis, laneGap, laneLeast;
};
Sizes sizes() {
    Sizes s;
    s.line = ImGui::GetTextLineHeight();
    s.rowFont = std::max(kMinText, std::floor(s.line * 0.85f));
    s.row = s.rowFont + 3;
    s.axis = s.line + 5;
    s.laneGap = std::max(4.0f, std::floor(s.line * 0.3f));
    s.laneLeast = 2 * s.line + 2;
    return s;
}

// The sample of the chart at game time `t`: the readouts shown then.
const CallSample* sampleAt(const CallRecord& r, double t) {
    if (r.samples.empty() || !(r.samplePeriod > 0)) return nullptr;
    const double k = std::floor(t / r.samplePeriod + 1e-6);
    return &r.samples[static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(r.samples.size() - 1)))];
}

// The step of the time axis' ticks: the shortest round one whose labels, `label` wide, keep apart in `room`.
double tickStep(double end, float room, float label) {
    static const double steps[] = {5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 21600, 86400};
    for (double s : steps)
        if (end / s * static_cast<double>(label) * 1.8 <= static_cast<double>(room)) return s;
    return end;
}

// A text drawn small in a box of the chart's own background, for what the cursor reads.
void tag(ImDrawList* dl, ImVec2 at, const std::string& text, ImU32 color) {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    dl->AddRectFilled({at.x - 2, at.y}, {at.x + size.x + 2, at.y + size.y}, IM_COL32(8, 10, 14, 230), 2);
    dl->AddText(at, color, text.c_str());
}

// The text cut with "…" to `width` at `size` pixels of `font`.
std::string fitted(ImFont* font, float size, const std::string& text, float width) {
    if (font->CalcTextSizeA(size, 1e9f, 0, text.c_str()).x <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // The last character: its continuation bytes, then its first.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
        if (font->CalcTextSizeA(size, 1e9f, 0, (cut + "\u2026").c_str()).x <= width) return cut + "\u2026";
    }
    return cut;
}

struct Row {
    std::string label;
    std::vector<CallMark> marks;
    bool protocol = false;
};

}  // namespace

ImVec4 seriesColor(int series) { return kSeriesColors[std::clamp(series, 0, kSeries - 1)]; }
const char* seriesUnit(int series) { return kAxes[laneOf(series)].unit; }

MarkRow markRow(const CallMark& m) {
    using K = CallMark::Kind;
    switch (m.kind) {
        case K::Drug: return MarkRow::Drug;
        case K::Procedure: {
            const std::string label = CallRecorder::markLabel(m.what);
            return label == "view.Breath" || label == "view.OxyBreath" || label == "view.AutoBreath" ? MarkRow::Breath
                                                                                                      : MarkRow::Procedure;
        }
        case K::Compressions: return MarkRow::Compressions;
        case K::Shock: return MarkRow::Shock;
        case K::Investigation: return MarkRow::Investigation;
        case K::Decision: return MarkRow::Decision;
        case K::Death: return MarkRow::Death;
    }
    return MarkRow::Procedure;
}

const char* markRowName(MarkRow row) { return kRowNames[static_cast<std::size_t>(row)]; }

std::vector<CallMark> pressRuns(const std::vector<CallMark>& marks) {
    constexpr double kAgain = 1.0;
    std::vector<CallMark> runs;
    std::map<std::string, std::size_t> last;
    for (const CallMark& m : marks) {
        const auto it = last.find(m.what);
        if (it != last.end() && m.start - runs[it->second].end <= kAgain) {
            runs[it->second].end = std::max(runs[it->second].end, m.end);
            continue;
        }
        last[m.what] = runs.size();
        runs.push_back(m);
    }
    return runs;
}

std::vector<ChartAxis> chartAxes(const CallRecord& call) {
    std::vector<ChartAxis> axes;
    for (const AxisLook& a : kAxes) {
        ChartAxis axis;
        axis.unit = a.unit;
        float top = a.usual;
        for (int i = 0; i < a.count; ++i) {
            const int s = a.series[static_cast<std::size_t>(i)];
            axis.series.push_back(s);
            for (const CallSample& sample : call.samples)
                if (std::isfinite(sample[static_cast<std::size_t>(s)]))
                    top = std::max(top, sample[static_cast<std::size_t>(s)]);
        }
        // A reserve ends a tick a little above 100 at times: no reason for a longer axis.
        if (top <= a.usual * 1.02f) top = a.usual;
        axis.max = std::ceil(std::min(top, 1000.0f) / a.step) * a.step;
        axes.push_back(std::move(axis));
    }
    return axes;
}

float chartLeast(const CallRecord& call, const Debrief* d, bool tight) {
    const Sizes s = sizes();
    const float lane = tight ? s.line + 4 : s.laneLeast;
    return std::ceil(static_cast<float>(kLanes) * (lane + s.laneGap) + s.axis +
                     static_cast<float>(rowsOf(call, d)) * s.row + 2);
}

void drawChart(Ui& ui, const CallRecord& r, const Debrief* d, float width, float height) {
    width = std::max(width, 40.0f);
    height = std::max(height, 40.0f);
    const Sizes sz = sizes();
    const ImVec2 p0 = ImGui::GetCursorScreenPos(), p1{p0.x + width, p0.y + height};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const CallRecord* other = d ? &d->protocol.record : nullptr;
    const std::vector<ChartAxis> axes = chartAxes(r);

    // The rows of actions: the player's by kind, then the protocol player's in one.
    std::vector<Row> rows;
    {
        std::array<std::vector<CallMark>, kRowCount> by;
        for (const CallMark& m : pressRuns(r.marks)) by[static_cast<std::size_t>(markRow(m))].push_back(m);
        for (std::size_t k = 0; k < kRowCount; ++k)
            if (!by[k].empty()) rows.push_back({ui.text(std::string("debrief.mark.") + kRowNames[k]), by[k], false});
        if (other) {
            rows.push_back({ui.text("debrief.row.protocol"), pressRuns(other->marks), true});
        }
    }

    // The gutter on the left holds the axes' numbers and units and the rows' names.
    std::vector<std::string> units;
    float gutter = ImGui::CalcTextSize("000").x;
    for (const ChartAxis& a : axes) {
        units.push_back(ui.text(a.unit));
        gutter = std::max({gutter, ImGui::CalcTextSize(whole(a.max).c_str()).x, ImGui::CalcTextSize(units.back().c_str()).x});
    }
    ImFont* font = ImGui::GetFont();
    for (const Row& row : rows)
        gutter = std::max(gutter, font->CalcTextSizeA(sz.rowFont, 1e9f, 0, row.label.c_str()).x);
    gutter = std::ceil(std::min(gutter + 8, width * 0.24f));
    const float x0 = p0.x + gutter, x1 = p1.x - 4;
    const float rowsH = static_cast<float>(rows.size()) * sz.row;
    const float axisY = p1.y - rowsH - sz.axis;  // the top of the time axis
    const float laneH = std::max(4.0f, (axisY - p0.y - static_cast<float>(kLanes - 1) * sz.laneGap) / kLanes);
    auto laneTop = [&](std::size_t a) { return p0.y + static_cast<float>(a) * (laneH + sz.laneGap); };

    const double sampled = r.samples.empty() ? 0 : static_cast<double>(r.samples.size() - 1) * r.samplePeriod;
    // The player's call sets the time axis; the protocol player's actions after its end are not shown.
    const double end = std::max({r.gameSeconds, sampled, 1.0});
    auto x = [&](double t) { return x0 + static_cast<float>(std::clamp(t / end, 0.0, 1.0)) * (x1 - x0); };

    // The cursor: under the pointer, or where a click, tap or drag left it.
    ImGui::PushID(static_cast<int>(r.seed ^ (r.seed >> 32)));
    const ImGuiID placedId = ImGui::GetID("cursor");
    ImGui::PopID();
    ImGuiStorage* kept = ImGui::GetStateStorage();
    ImGui::SetCursorScreenPos(p0);
    ImGui::InvisibleButton("##chart", {width, height});
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    auto timeAt = [&](float mx) { return std::clamp((mx - x0) / (x1 - x0), 0.0f, 1.0f) * end; };
    if (ImGui::IsItemActive()) kept->SetFloat(placedId, static_cast<float>(timeAt(mouse.x)));
    // The arrow keys move it by a hundredth of the call (a sample at least), Home and End to its ends.
    if (!ImGui::GetIO().WantTextInput) {
        const double step = std::max(end / 100, r.samplePeriod);
        const float was = kept->GetFloat(placedId, -1);
        auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); };
        std::optional<double> to;
        if (pressed(ImGuiKey_LeftArrow)) to = was < 0 ? end : was - step;
        if (pressed(ImGuiKey_RightArrow)) to = was < 0 ? 0 : was + step;
        if (pressed(ImGuiKey_Home)) to = 0;
        if (pressed(ImGuiKey_End)) to = end;
        if (to) kept->SetFloat(placedId, static_cast<float>(std::clamp(*to, 0.0, end)));
    }
    const float placed = kept->GetFloat(placedId, -1);
    std::optional<double> cursor;
    if (ImGui::IsItemHovered() && mouse.x >= x0 - 4)
        cursor = timeAt(mouse.x);
    else if (placed >= 0)
        cursor = std::min(static_cast<double>(placed), end);
    // Its time goes on the time axis, in place of the ticks' labels it would cover.
    float cursorFrom = 0, cursorTo = -1;
    if (cursor) {
        const float w = ImGui::CalcTextSize(clockText(*cursor).c_str()).x;
        cursorFrom = within(x(*cursor) - w / 2, x0, x1 - w) - w / 3;
        cursorTo = cursorFrom + w + 2 * w / 3;
    }
    auto underCursor = [&](float a, float b) { return b > cursorFrom && a < cursorTo; };

    // The lanes, their grid and the alarms' periods.
    const float label = ImGui::CalcTextSize("00:00").x;
    const double step = tickStep(end, x1 - x0, label);
    for (std::size_t a = 0; a < kLanes; ++a) {
        const float top = laneTop(a), bottom = top + laneH;
        dl->AddRectFilled({x0, top}, {x1, bottom}, IM_COL32(12, 16, 22, 255), 3);
        dl->AddLine({x0, top + laneH / 2}, {x1, top + laneH / 2}, IM_COL32(60, 70, 85, 90));
        for (double t = step; t < end; t += step) dl->AddLine({x(t), top}, {x(t), bottom}, IM_COL32(60, 70, 85, 70));
    }
    std::string alarmsJson;
    if (d) {
        for (const CallWatch::AlarmSpell& s : d->yoursWatch.alarms()) {
            const int series = kAlarmSeries[std::clamp(s.alarm, 0, 2)];
            const float top = laneTop(static_cast<std::size_t>(laneOf(series)));
            dl->AddRectFilled({x(s.start), top}, {std::max(x(s.end + kSounding), x(s.start) + 2), top + laneH},
                              u32(kAlarmShade));
            alarmsJson += std::string(alarmsJson.empty() ? "" : ", ") + "{\"series\": " +
                          jsonString(ui.text(std::string("debrief.series.") + kSeriesNames[static_cast<std::size_t>(series)])) +
                          ", \"from\": " + jsonNumber(s.start) + ", \"to\": " + jsonNumber(s.end + kSounding) + "}";
        }
    }

    // The lines. Zero lies on the lane, above its edge; where the monitor showed
    // no reading ("--") a dashed line runs along the lane's foot instead.
    std::string linesJson;
    for (int s = 0; s < kSeries; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const std::size_t lane = static_cast<std::size_t>(laneOf(s));
        const ChartAxis& axis = axes[lane];
        const float bottom = laneTop(lane) + laneH - 2, span = laneH - 4;
        auto y = [&](float v) { return bottom - std::clamp((v - axis.min) / (axis.max - axis.min), 0.0f, 1.0f) * span; };
        const ImU32 color = u32(kSeriesColors[i]);
        // The second line of a lane has its dashes a little higher, apart from the first one's.
        const float none = bottom - (axis.series.size() > 1 && axis.series[1] == s ? 3.0f : 0.0f);
        std::vector<ImVec2> run;
        int points = 0, missing = 0;
        float least = INFINITY, leastY = 0;
        std::optional<double> gapFrom;
        auto flush = [&] {
            if (run.size() > 1) dl->AddPolyline(run.data(), static_cast<int>(run.size()), color, 0, 1.8f);
            if (run.size() == 1) dl->AddCircleFilled(run[0], 1.8f, color);
            run.clear();
        };
        auto dashes = [&](double from, double to) {
            for (float a = x(from); a < x(to); a += 7) dl->AddLine({a, none}, {std::min(a + 4, x(to)), none}, u32(kSeriesColors[i], 0.7f), 1.5f);
        };
        for (std::size_t k = 0; k < r.samples.size(); ++k) {
            const float v = r.samples[k][i];
            const double t = static_cast<double>(k) * r.samplePeriod;
            if (!std::isfinite(v)) {
                flush();
                if (!gapFrom) gapFrom = t;
                ++missing;
                continue;
            }
            if (gapFrom) dashes(*gapFrom, t);
            gapFrom.reset();
            const ImVec2 at{x(t), y(v)};
            run.push_back(at);
            ++points;
            if (v < least) {
                least = v;
                leastY = at.y;
            }
        }
        flush();
        if (gapFrom) dashes(*gapFrom, sampled);
        const std::string name = ui.text(std::string("debrief.series.") + kSeriesNames[i]);
        linesJson += std::string(s ? ", " : "") + "{\"series\": " + jsonString(name) + ", \"points\": " +
                     std::to_string(points) + ", \"no_reading\": " + std::to_string(missing) +
                     ", \"least\": " + jsonNumber(least) + ", \"least_y\": " + jsonNumber(points ? leastY : NAN) + "}";
    }

    // The axes' numbers and units: the top, the unit and 0 where the lane has room for three lines.
    std::string axesJson;
    for (std::size_t a = 0; a < kLanes; ++a) {
        const float top = laneTop(a), bottom = top + laneH;
        const bool roomy = laneH >= 3 * sz.line;
        const std::string max = whole(axes[a].max);
        auto right = [&](const std::string& text, float yy) {
            dl->AddText({x0 - 4 - ImGui::CalcTextSize(text.c_str()).x, yy}, kLabel, text.c_str());
        };
        // Too short a lane for two lines has its top alone: its unit is in the legend.
        right(max, top);
        if (roomy) {
            right(units[a], top + (laneH - sz.line) / 2);
            right("0", bottom - sz.line);
        } else if (laneH >= 2 * sz.line) {
            right(units[a], bottom - sz.line);
        }
        std::string names;
        for (int s : axes[a].series)
            names += std::string(names.empty() ? "" : ", ") +
                     jsonString(ui.text(std::string("debrief.series.") + kSeriesNames[static_cast<std::size_t>(s)]));
        char rect[96];
        std::snprintf(rect, sizeof rect, "[%.0f, %.0f, %.0f, %.0f]", static_cast<double>(x0), static_cast<double>(top),
                      static_cast<double>(x1 - x0), static_cast<double>(laneH));
        axesJson += std::string(a ? ", " : "") + "{\"series\": [" + names + "], \"unit\": " + jsonString(units[a]) +
                    ", \"min\": " + jsonNumber(axes[a].min) + ", \"max\": " + jsonNumber(axes[a].max) +
                    ", \"rect\": " + rect + "}";
    }

    // The time axis.
    dl->AddLine({x0, axisY + 1}, {x1, axisY + 1}, IM_COL32(90, 100, 115, 255));
    const float endW = ImGui::CalcTextSize(clockText(end).c_str()).x;
    for (double t = 0; t <= end + 1e-9; t += step) {
        const std::string text = clockText(t);
        const float w = ImGui::CalcTextSize(text.c_str()).x;
        const float at = within(x(t) - w / 2, x0, x1 - w);
        dl->AddLine({x(t), axisY + 1}, {x(t), axisY + 4}, IM_COL32(90, 100, 115, 255));
        if (t + 1e-9 < end && x1 - endW - (at + w) < w * 0.4f && t > 0) continue;  // the end's label is drawn below
        if (!underCursor(at, at + w)) dl->AddText({at, axisY + 4}, kLabel, text.c_str());
    }
    {
        const std::string text = clockText(end);
        const float w = ImGui::CalcTextSize(text.c_str()).x;
        if (!underCursor(x1 - w, x1)) dl->AddText({x1 - w, axisY + 4}, kLabel, text.c_str());
    }

    // The rows of actions: compressions as bands, the rest as ticks.
    const float rowsTop = axisY + sz.axis;
    std::string rowsJson;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        const float top = rowsTop + static_cast<float>(k) * sz.row, bottom = top + sz.row;
        if (row.protocol) dl->AddLine({p0.x, top}, {x1, top}, IM_COL32(90, 100, 115, 200));
        dl->AddRectFilled({x0, top + 1}, {x1, bottom - 1}, k % 2 ? IM_COL32(16, 20, 27, 255) : IM_COL32(12, 16, 22, 255));
        const std::string shown = fitted(font, sz.rowFont, row.label, gutter - 8);
        font->RenderText(dl, sz.rowFont, {p0.x, top + (sz.row - sz.rowFont) / 2}, row.protocol ? u32(kFirst) : kLabel,
                         {p0.x, top, x0, bottom}, shown.c_str(), nullptr);
    }
    // Where the two calls first differ in a way that mattered, across the rows, under the marks.
    if (d && d->first && !rows.empty()) {
        const float xf = x(d->first->at);
        dl->AddLine({xf, rowsTop}, {xf, rowsTop + rowsH}, u32(kFirst), 2);
        dl->AddTriangleFilled({xf - 5, rowsTop}, {xf + 5, rowsTop}, {xf, rowsTop + 6}, u32(kFirst));
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        const float top = rowsTop + static_cast<float>(k) * sz.row, bottom = top + sz.row;
        for (const CallMark& mark : row.marks) {
            const CallMark* m = &mark;
            if (m->start > end) {
                // The protocol player went on after the player's call ended.
                const float mid = (top + bottom) / 2, h = sz.row / 2 - 3;
                dl->AddTriangleFilled({x1 - 2 * h, mid - h}, {x1, mid}, {x1 - 2 * h, mid + h}, u32(kFirst));
                break;
            }
            const ImVec4 c = kRowColors[static_cast<std::size_t>(markRow(*m))];
            const float xa = x(m->start);
            if (m->end > m->start)
                dl->AddRectFilled({xa, top + 3}, {std::max(x(m->end), xa + 3), bottom - 3}, u32(c, 0.55f), 2);
            else
                dl->AddLine({xa, top + 2}, {xa, bottom - 2}, u32(c), m->kind == CallMark::Kind::Death ? 3.0f : 2.0f);
        }
        if (!row.protocol) {
            const std::size_t kind = static_cast<std::size_t>(markRow(row.marks.front()));
            rowsJson += std::string(rowsJson.empty() ? "" : ", ") + "{\"kind\": " + jsonString(kRowNames[kind]) +
                        ", \"marks\": " + std::to_string(row.marks.size()) + "}";
        } else {
            rowsJson += std::string(rowsJson.empty() ? "" : ", ") + "{\"kind\": \"protocol\", \"marks\": " +
                        std::to_string(row.marks.size()) + "}";
        }
    }
    std::string cursorJson;
    if (cursor) {
        const float xc = x(*cursor);
        dl->AddLine({xc, p0.y}, {xc, p1.y}, IM_COL32(255, 255, 255, 170), 1.2f);
        const CallSample* sample = sampleAt(r, *cursor);
        std::string values;
        for (std::size_t a = 0; a < kLanes; ++a) {
            // The lane's values beside the cursor, in their lines' colours, on the side with room.
            std::vector<std::pair<std::string, ImU32>> parts;
            float w = 0;
            for (int s : axes[a].series) {
                const float v = sample ? (*sample)[static_cast<std::size_t>(s)] : NAN;
                parts.push_back({whole(v), u32(kSeriesColors[static_cast<std::size_t>(s)])});
                w += ImGui::CalcTextSize(parts.back().first.c_str()).x + 8;
            }
            float at = xc + 5 + w > x1 ? xc - 5 - w : xc + 5;
            for (const auto& [text, color] : parts) {
                tag(dl, {at, laneTop(a) + 1}, text, color);
                at += ImGui::CalcTextSize(text.c_str()).x + 8;
            }
        }
        for (int s = 0; s < kSeries; ++s)
            values += std::string(s ? ", " : "") + jsonNumber(sample ? (*sample)[static_cast<std::size_t>(s)] : NAN);
        const std::string when = clockText(*cursor);
        const float w = ImGui::CalcTextSize(when.c_str()).x;
        tag(dl, {within(xc - w / 2, x0, x1 - w), axisY + 4}, when, IM_COL32(255, 255, 255, 255));
        // What was done at that moment, named over the foot of the lanes.
        std::string near;
        const float reach = std::max(5.0f, sz.row / 2);
        for (const Row& row : rows)
            for (const CallMark& mark : row.marks)
                if (const CallMark* m = &mark; m->start <= end && xc >= x(m->start) - reach && xc <= std::max(x(m->end), x(m->start)) + reach) {
                    const std::string name = ui.text(CallRecorder::markLabel(m->what));
                    if (near.find(name) == std::string::npos) near += (near.empty() ? "" : ", ") + name;
                }
        if (!near.empty()) {
            near = fittedText(near, x1 - x0 - 8);
            const float nw = ImGui::CalcTextSize(near.c_str()).x;
            tag(dl, {within(xc + 5, x0, x1 - nw), axisY - sz.line - 2}, near, IM_COL32(255, 255, 255, 255));
        }
        cursorJson = "{\"t\": " + jsonNumber(*cursor) + ", \"placed\": " +
                     (placed >= 0 ? jsonNumber(std::min(static_cast<double>(placed), end)) : "null") +
                     ", \"values\": [" + values + "]}";
    }

    ui.record("chart", ui.text("debrief.Chart"), p0, p1);
    Widget& chart = ui.widgets.back();
    for (const char* name : kSeriesNames) chart.series.push_back(ui.text(std::string("debrief.series.") + name));
    chart.marks = static_cast<int>(r.marks.size());
    chart.fields = {{"axes", "[" + axesJson + "]"},
                    {"rows", "[" + rowsJson + "]"},
                    {"lines", "[" + linesJson + "]"},
                    {"alarms", "[" + alarmsJson + "]"},
                    {"end", jsonNumber(end)}};
    if (!cursorJson.empty()) chart.fields.emplace_back("cursor", cursorJson);
}

}  // namespace ulvaro::app
