#include "app/history/DebriefView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cases/Results.h"
#include "flow/CallRecorder.h"
#include "platform/Helpers.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.3f, 0.95f, 0.4f, 1}, kRed{1.0f, 0.35f, 0.3f, 1}, kOrange{1.0f, 0.62f, 0.22f, 1};
const ImVec4 kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1}, kCaption{0.55f, 0.75f, 1.0f, 1};

// The chart's lines: colour and the top of each one's scale.
struct Line {
    ImVec4 color;
    float top;
};
const Line kLines[kSeries] = {
    {{0.3f, 1.0f, 0.35f, 1}, 200},  // heart rate
    {{0.25f, 0.9f, 1.0f, 1}, 100},  // saturation
    {{1.0f, 0.35f, 0.3f, 1}, 160},  // mean pressure
    {{1.0f, 0.9f, 0.3f, 1}, 40},    // breathing rate
    {{0.75f, 0.55f, 1.0f, 1}, 100}, // brain reserve
    {{1.0f, 0.6f, 0.2f, 1}, 60},    // blood volume
};

const char* const kKindNames[] = {"drug", "procedure", "compressions", "shock", "investigation", "decision", "death"};
const ImVec4 kKindColors[] = {{0.45f, 0.7f, 1.0f, 1},  {0.4f, 0.95f, 0.6f, 1}, {1.0f, 1.0f, 1.0f, 0.16f},
                              {1.0f, 0.95f, 0.3f, 1},  {0.3f, 0.9f, 0.95f, 1}, {1.0f, 1.0f, 1.0f, 1},
                              {1.0f, 0.25f, 0.2f, 1}};

ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }

std::string money(int amount) { return (amount > 0 ? "+" : "") + std::to_string(amount) + "$"; }

std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Swatches and names laid out in rows that fit the width.
class Legend {
public:
    explicit Legend(float width) : right_(ImGui::GetCursorPosX() + width) {}
    void item(Ui& ui, const std::string& name, ImVec4 color) {
        const float swatch = ImGui::GetTextLineHeight() * 0.7f, gap = 12;
        const float w = swatch + 4 + ImGui::CalcTextSize(name.c_str()).x;
        if (any_ && ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + gap + w <= right_) ImGui::SameLine(0, gap);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float dy = (ImGui::GetTextLineHeight() - swatch) / 2;
        ImGui::GetWindowDrawList()->AddRectFilled({p.x, p.y + dy}, {p.x + swatch, p.y + dy + swatch},
                                                  u32({color.x, color.y, color.z, 1}));
        ImGui::Dummy({swatch, ImGui::GetTextLineHeight()});
        ImGui::SameLine(0, 4);
        ui.label(name, kGrey, false);
        any_ = true;
    }

private:
    float right_;
    bool any_ = false;
};

void drawChart(Ui& ui, const CallRecord& r, float width, float height) {
    const ImVec2 p0 = ImGui::GetCursorScreenPos(), p1{p0.x + width, p0.y + height};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p0, p1, IM_COL32(12, 16, 22, 255), 4);
    for (int i = 1; i < 4; ++i) {
        const float y = p0.y + height * static_cast<float>(i) / 4;
        dl->AddLine({p0.x, y}, {p1.x, y}, IM_COL32(60, 70, 85, 120));
    }
    const double sampled = r.samples.empty() ? 0 : static_cast<double>(r.samples.size() - 1) * r.samplePeriod;
    const double end = std::max({r.gameSeconds, sampled, 1.0});
    auto x = [&](double t) { return p0.x + static_cast<float>(std::clamp(t / end, 0.0, 1.0)) * width; };
    auto y = [&](float v, float top) { return p1.y - std::clamp(v / top, 0.0f, 1.0f) * (height - 4) - 2; };

    // The player's actions under the lines: compressions as bands, the rest as ticks.
    int marks = 0;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    std::string hovered;
    for (const CallMark& m : r.marks) {
        const auto kind = static_cast<std::size_t>(m.kind);
        const float xa = x(m.start), xb = std::max(x(m.end), xa + 3);
        if (m.kind == CallMark::Kind::Compressions)
            dl->AddRectFilled({xa, p0.y}, {xb, p1.y}, u32(kKindColors[kind]));
        else
            dl->AddLine({xa, p0.y + 2}, {xa, p1.y}, u32(kKindColors[kind]), m.kind == CallMark::Kind::Death ? 2.5f : 1.5f);
        dl->AddTriangleFilled({xa - 4, p1.y}, {xa + 4, p1.y}, {xa, p1.y - 7},
                              u32({kKindColors[kind].x, kKindColors[kind].y, kKindColors[kind].z, 1}));
        if (mouse.y >= p0.y && mouse.y <= p1.y && mouse.x >= xa - 4 && mouse.x <= xb + 4)
            hovered += (hovered.empty() ? "" : "\n") + clockText(m.start) + "  " +
                       ui.text(CallRecorder::markLabel(m.what));
        ++marks;
    }
    for (int s = 0; s < kSeries; ++s) {
        const auto i = static_cast<std::size_t>(s);
        std::vector<ImVec2> run;
        auto flush = [&] {
            if (run.size() > 1) dl->AddPolyline(run.data(), static_cast<int>(run.size()), u32(kLines[i].color), 0, 1.6f);
            run.clear();
        };
        for (std::size_t k = 0; k < r.samples.size(); ++k) {
            const float v = r.samples[k][i];
            if (!std::isfinite(v)) {
                flush();
                continue;
            }
            run.push_back({x(static_cast<double>(k) * r.samplePeriod), y(v, kLines[i].top)});
        }
        flush();
    }
    dl->AddText({p0.x + 4, p0.y + 2}, IM_COL32(150, 160, 175, 255), "0:00");
    const std::string last = clockText(end);
    dl->AddText({p1.x - ImGui::CalcTextSize(last.c_str()).x - 4, p0.y + 2}, IM_COL32(150, 160, 175, 255), last.c_str());
    ImGui::Dummy({width, height});
    ui.record("chart", ui.text("debrief.Chart"), p0, p1);
    Widget& chart = ui.widgets.back();
    for (const char* name : kSeriesNames) chart.series.push_back(ui.text(std::string("debrief.series.") + name));
    chart.marks = marks;
    if (!hovered.empty() && ImGui::IsWindowHovered()) ImGui::SetTooltip("%s", hovered.c_str());

    // What the lines and the marks are.
    Legend legend(width);
    // (A copy of each name: the legend's labels grow ui.widgets, which moves `chart`.)
    const std::vector<std::string> series = chart.series;
    for (int s = 0; s < kSeries; ++s) legend.item(ui, series[static_cast<std::size_t>(s)], kLines[s].color);
    bool present[std::size(kKindNames)] = {};
    for (const CallMark& m : r.marks) present[static_cast<std::size_t>(m.kind)] = true;
    for (std::size_t k = 0; k < std::size(kKindNames); ++k)
        if (present[k]) legend.item(ui, ui.text(std::string("debrief.mark.") + kKindNames[k]), kKindColors[k]);
}

void drawConditions(Ui& ui, const CallRecord& r) {
    ui.label(ui.text("debrief.Conditions"), kCaption, false);
    const bool died = r.outcome == "died" && r.mode != 1;
    for (const DiagnosisLine& d : r.diagnosis) {
        const std::string name = Results::ConditionName(d.number);
        const char* how = d.named == DiagnosisLine::Named::Right   ? "debrief.Named.right"
                          : d.named == DiagnosisLine::Named::Wrong ? "debrief.Named.wrong"
                          : died                                   ? "debrief.DiedUnnamed"
                                                                   : "debrief.Named.missed";
        const bool right = d.named == DiagnosisLine::Named::Right;
        std::string text = std::string(right ? "✓ " : "✗ ") + ui.text("condition." + name) + " — " + ui.text(how) + ".";
        if (d.named != DiagnosisLine::Named::Wrong) text += " " + ui.text("debrief." + name);
        ui.label(text, right ? kGreen : d.named == DiagnosisLine::Named::Wrong ? kRed : kOrange);
    }
    if (r.diagnosis.empty()) ui.label(ui.text(r.mode == 1 ? "debrief.HealthyPatient" : "debrief.NoConditions"), kWhite);
    if (const int reactions = r.anaphylaxis(); reactions > 0)
        ui.label("• " + ui.text("debrief.Anafilact") + (reactions > 1 ? " (×" + std::to_string(reactions) + ")" : ""),
                 kOrange);
}

}  // namespace

void drawPayLine(Ui& ui, const PayLine& l) {
    static const char* const kPayKeys[] = {"Base",     "DiagnosisRight", "DiagnosisWrong", "Difficulty", "HelpYes",
                                           "HelpNo",   "HeartYes",       "HeartNo",        "BrainYes",   "BrainNo",
                                           "HomeBad",  "Died",           "DeathMode",      "Left",       "NotPaid",
                                           "Unfinished"};
    const std::string text = ui.text(std::string("debrief.pay.") + kPayKeys[static_cast<std::size_t>(l.kind)]);
    const bool nothing = l.amount == 0 && l.kind != PayLine::Kind::Difficulty;
    ui.label(text + (nothing ? "" : "   " + money(l.amount)), l.amount < 0 ? kRed : nothing ? kGrey : kWhite);
    ui.widgets.back().kind = "pay";
    ui.widgets.back().amount = l.amount;
}

void drawPayLines(Ui& ui, const CallRecord& r) {
    ui.label(ui.text("debrief.Pay"), kCaption, false);
    for (const PayLine& l : r.pay) drawPayLine(ui, l);
    ui.label(filled(filled(ui.text("debrief.Money"), "{before}", std::to_string(r.moneyBefore) + "$"), "{after}",
                    std::to_string(r.moneyAfter) + "$"),
             kGrey);
}

namespace {

// The chart `height` high and what goes under it, from the cursor; returns
// how tall that part under the chart was.
float drawDebriefAt(Ui& ui, const CallRecord& call, float width, float height) {
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    const float top = ImGui::GetCursorScreenPos().y;
    drawChart(ui, call, width, height);
    ImGui::Spacing();
    drawConditions(ui, call);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    return ImGui::GetItemRectMax().y - top - height;
}

}  // namespace

void drawDebrief(Ui& ui, const CallRecord& call, Box box) {
    // What goes under the chart (its legend, the conditions) was this tall
    // last frame; the chart takes the rest, and never less than a few lines.
    // In a small window what is left over scrolls under a finger.
    ImGui::SetCursorScreenPos(box.min());
    ImGui::BeginChild("##debrief", box.size(), false, ImGuiWindowFlags_NoBackground);
    ImGuiStorage* kept = ImGui::GetStateStorage();
    const ImGuiID belowId = ImGui::GetID("below");
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float least = std::min(7 * line, 0.4f * box.h);
    const float height = std::floor(std::max(box.h - kept->GetFloat(belowId, 8 * line), least));
    const float width = ImGui::GetContentRegionAvail().x;
    kept->SetFloat(belowId, drawDebriefAt(ui, call, width, height));
    ImGui::EndChild();
}

void drawDebrief(Ui& ui, const CallRecord& call, float width) {
    // A panel that grows with what it holds: the chart a share of the window.
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float height = std::floor(std::clamp(ImGui::GetIO().DisplaySize.y * 0.26f, 7 * line, 16 * line));
    ImGui::PushID("debrief");
    drawDebriefAt(ui, call, width, height);
    ImGui::PopID();
}

float resultPanelWidth(const CallRecord* call, float plain, float display) {
    return call ? std::min(std::floor(72 * ImGui::GetFontSize()), display - 20) : plain;
}

namespace {
// Whether the result panel open now has its debrief beside its lines (else under them).
bool besideNow = false;
}  // namespace

void beginBesideDebrief(const CallRecord* call, float panelWidth) {
    if (!call) return;
    const float inner = panelWidth - 2 * ImGui::GetStyle().WindowPadding.x;
    const float font = ImGui::GetFontSize();
    // A narrow window (a phone held upright) puts the debrief under the panel's lines.
    besideNow = inner >= 38 * font;
    if (!besideNow) return;
    const float left = std::floor(std::clamp(inner * 0.38f, 17 * font, 26 * font));
    ImGui::BeginTable("##besidedebrief", 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoPadOuterX);
    ImGui::TableSetupColumn("result", ImGuiTableColumnFlags_WidthFixed, left);
    ImGui::TableSetupColumn("debrief", ImGuiTableColumnFlags_WidthFixed,
                            inner - left - 2 * ImGui::GetStyle().CellPadding.x - 8);
    ImGui::TableNextColumn();
}

void endBesideDebrief(Ui& ui, const CallRecord* call) {
    if (!call) return;
    if (!besideNow) {
        ImGui::Spacing();
        drawDebrief(ui, *call, ImGui::GetContentRegionAvail().x);
        return;
    }
    ImGui::TableNextColumn();
    drawDebrief(ui, *call, ImGui::GetContentRegionAvail().x);
    ImGui::EndTable();
}

}  // namespace ulvaro::app
