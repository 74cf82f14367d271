#include "app/history/DebriefView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/history/DebriefChart.h"
#include "app/menu/MenuWidgets.h"
#include "cases/Results.h"
#include "flow/CallRecorder.h"
#include "flow/Debrief.h"
#include "flow/Replay.h"
#include "platform/Helpers.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.3f, 0.95f, 0.4f, 1}, kRed{1.0f, 0.35f, 0.3f, 1}, kOrange{1.0f, 0.62f, 0.22f, 1};
const ImVec4 kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1}, kCaption{0.55f, 0.75f, 1.0f, 1};
const ImVec4 kYellow{1.0f, 0.85f, 0.35f, 1};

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
    // `dashed`: a dashed line in place of the swatch.
    void item(Ui& ui, const std::string& name, ImVec4 color, bool dashed = false) {
        const float swatch = ImGui::GetTextLineHeight() * 0.7f, gap = 12;
        const float w = swatch + 4 + ImGui::CalcTextSize(name.c_str()).x;
        if (any_ && ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + gap + w <= right_) ImGui::SameLine(0, gap);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float dy = (ImGui::GetTextLineHeight() - swatch) / 2;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        if (dashed) {
            const float y = p.y + ImGui::GetTextLineHeight() / 2;
            for (float a = 0; a < 2 * swatch; a += 7) dl->AddLine({p.x + a, y}, {p.x + std::min(a + 4, 2 * swatch), y}, u32(color), 1.5f);
        } else {
            dl->AddRectFilled({p.x, p.y + dy}, {p.x + swatch, p.y + dy + swatch}, u32(color));
        }
        ImGui::Dummy({dashed ? 2 * swatch : swatch, ImGui::GetTextLineHeight()});
        ImGui::SameLine(0, 4);
        ui.label(name, kGrey, false);
        any_ = true;
    }

    // A text without a swatch, after the items where it fits.
    void note(Ui& ui, const std::string& text) {
        const float w = ImGui::CalcTextSize(text.c_str()).x;
        if (any_ && ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + 12 + w <= right_) ImGui::SameLine(0, 12);
        ui.label(text, kGrey, true);
    }

private:
    float right_;
    bool any_ = false;
};

// What the lines are, with their units, and what else the chart shows.
void drawLegend(Ui& ui, const CallRecord& r, const Debrief* d, float width) {
    Legend legend(width);
    for (int s = 0; s < kSeries; ++s)
        legend.item(ui, ui.text(std::string("debrief.series.") + kSeriesNames[static_cast<std::size_t>(s)]) + ", " +
                            ui.text(seriesUnit(s)),
                    seriesColor(s));
    if (d && !d->yoursWatch.alarms().empty()) legend.item(ui, ui.text("debrief.Alarm"), {1.0f, 0.3f, 0.25f, 1});
    const bool missing = std::any_of(r.samples.begin(), r.samples.end(), [](const CallSample& s) {
        return std::any_of(s.begin(), s.end(), [](float v) { return !std::isfinite(v); });
    });
    if (missing) legend.item(ui, ui.text("debrief.NoReading"), kGrey, true);
    // The keys are named once the player has used one.
    legend.note(ui, ui.text(ui.keyHints ? "debrief.CursorKeys" : "debrief.CursorHint"));
}

std::string conditionName(const Ui& ui, int number) {
    return ui.text(std::string("condition.") + Results::ConditionName(number));
}

// One critical action: ticked with its time, or crossed.
std::string scoreText(const Ui& ui, const ScoreItem& s) {
    std::string what;
    if (s.key == "score.Named")
        what = ui.text(s.key) + ": " + conditionName(ui, s.condition);
    else if (s.key == "score.Decision" && s.done)
        what = ui.text("debrief.Decided." + s.control);
    else
        what = ui.text(s.key) + (s.condition ? " (" + conditionName(ui, s.condition) + ")" : "");
    return (s.done ? "✓ " + clockText(s.at) + " " : "✗ ") + what;
}

}  // namespace

void drawVerdict(Ui& ui, const Debrief& d) {
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    if (d.cause)
        ui.label(filled(filled(ui.text("debrief.Cause"), "{time}", clockText(d.cause->at)), "{cause}",
                        ui.text(d.cause->key)),
                 kRed);
    if (!d.score.empty()) {
        const auto done = std::count_if(d.score.begin(), d.score.end(), [](const ScoreItem& s) { return s.done; });
        ui.label(filled(filled(ui.text("debrief.Score"), "{done}", std::to_string(done)), "{all}",
                        std::to_string(d.score.size())),
                 kCaption, false);
        // The actions side by side where they fit.
        const float right = ImGui::GetCursorPosX() + width;
        bool first = true;
        for (const ScoreItem& s : d.score) {
            const std::string text = fittedText(scoreText(ui, s), width);
            const float w = ImGui::CalcTextSize(text.c_str()).x;
            if (!first && ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + 16 + w <= right) ImGui::SameLine(0, 16);
            ui.label(text, s.done ? kGreen : kOrange, false);
            first = false;
        }
    }
    ImGui::PopTextWrapPos();
}

namespace {

// The sensible medic's call on the same patient: how it ended and where the
// two calls first differ; a widget of kind "protocol".
void drawProtocol(Ui& ui, const Debrief& d) {
    const CallRecord& theirs = d.protocol.record;
    std::string outcome = ui.text("history.outcome." + theirs.outcome);
    if (theirs.result != 0) outcome += ", " + ui.text(theirs.result > 0 ? "history.result.saved" : "history.result.lost");
    // A call the sensible medic never ended (a death-mode patient kept alive)
    // was stopped by the comparison's limit, with the patient still alive.
    const char* lineKey = theirs.outcome == "timeout" ? "debrief.ProtocolStopped" : "debrief.Protocol";
    const std::string line =
        filled(filled(ui.text(lineKey), "{outcome}", outcome), "{time}", clockText(theirs.gameSeconds));
    ImGui::BeginGroup();
    ui.label(line, kCaption);
    if (d.first) {
        const char* key = d.first->byYours ? "debrief.First.yours" : "debrief.First.theirs";
        ui.label(filled(filled(ui.text(key), "{time}", clockText(d.first->at)), "{action}",
                        ui.text(CallRecorder::markLabel(d.first->mark.what))),
                 kYellow);
    } else {
        ui.label(ui.text("debrief.First.none"), kGrey);
    }
    ImGui::EndGroup();
    ui.record("protocol", line, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    Widget& w = ui.widgets.back();
    std::string actions;
    for (const CallMark& m : pressRuns(theirs.marks))
        actions += std::string(actions.empty() ? "" : ", ") + "{\"t\": " + jsonNumber(m.start) +
                   (m.end > m.start ? ", \"end\": " + jsonNumber(m.end) : std::string()) +
                   ", \"control\": " + jsonString(m.what) + ", \"kind\": " + jsonString(markKindName(m.kind)) + "}";
    w.fields = {{"outcome", jsonString(theirs.outcome)},
                {"game_seconds", jsonNumber(theirs.gameSeconds)},
                {"actions", "[" + actions + "]"}};
    if (d.first)
        w.fields.emplace_back("first_difference", "{\"t\": " + jsonNumber(d.first->at) + ", \"by\": " +
                                                      jsonString(d.first->byYours ? "yours" : "protocol") +
                                                      ", \"control\": " + jsonString(d.first->mark.what) + "}");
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

// The chart `height` high and what goes under it (with the verdict of `d`
// when `verdict`, its protocol player's call when `protocol`), from the
// cursor; returns how tall that part under the chart was.
float drawDebriefAt(Ui& ui, const CallRecord& call, const Debrief* d, bool verdict, bool protocol, float width,
                    float height) {
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    const float top = ImGui::GetCursorScreenPos().y;
    drawChart(ui, call, d, width, height);
    drawLegend(ui, call, d, width);
    ImGui::Spacing();
    if (d && verdict) drawVerdict(ui, *d);
    if (d && protocol) {
        drawProtocol(ui, *d);
        ImGui::Spacing();
    }
    drawConditions(ui, call);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    return ImGui::GetItemRectMax().y - top - height;
}

// The debrief of the call a result panel shows, once the call has ended and
// been kept: the same as its History shows, computed once for that call. A
// call longer than the History checks is not played through in a frame.
const Debrief* keptDebrief(const Ui& ui, const CallRecord& call) {
    static std::optional<Debrief> last;
    static std::int64_t lastId = 0;
    if (call.id == 0 || !ui.content() || call.steps > kCheckSteps) return nullptr;
    if (lastId != call.id) {
        lastId = call.id;
        last = debrief(call, *ui.content());
        if (!last->exact) last.reset();
    }
    return last ? &*last : nullptr;
}

}  // namespace

void drawDebrief(Ui& ui, const CallRecord& call, Box box, const Debrief* d) {
    // What goes under the chart (its legend, the protocol player's call, the
    // conditions) was this tall last frame; the chart takes the rest, and
    // never less than its lanes need. In a small window what is left over
    // scrolls under a finger.
    ImGui::SetCursorScreenPos(box.min());
    ImGui::BeginChild("##debrief", box.size(), false, ImGuiWindowFlags_NoBackground);
    ImGuiStorage* kept = ImGui::GetStateStorage();
    const ImGuiID belowId = ImGui::GetID("below");
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // Upright the debrief scrolls under the call's lines; across, it fits its
    // box while its lanes keep a line each, and scrolls in a window shorter still.
    const float lanes = chartLeast(call, d);
    const float least = ui.metrics.portrait
                            ? std::min(lanes, box.h)
                            : std::max(std::min(lanes, std::max(0.35f * box.h, 6 * line)), chartLeast(call, d, true));
    const float height = std::floor(std::max(box.h - kept->GetFloat(belowId, 8 * line), least));
    const float width = ImGui::GetContentRegionAvail().x;
    kept->SetFloat(belowId, drawDebriefAt(ui, call, d, false, true, width, height));
    ImGui::EndChild();
}

namespace {

// A result panel's debrief, `width` wide from the cursor (with the verdict
// and the protocol player's call under the chart when `verdict`): the chart
// as tall as the panel's room leaves it, the panel at most the window's height.
void drawPanelDebrief(Ui& ui, const CallRecord& call, const Debrief* d, bool verdict, float width) {
    ImGui::PushID("debrief");
    ImGuiStorage* kept = ImGui::GetStateStorage();
    const ImGuiID belowId = ImGui::GetID("below");
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float display = ImGui::GetIO().DisplaySize.y;
    const float preferred = std::max(chartLeast(call, d), std::clamp(display * 0.3f, 7 * line, 18 * line));
    const float above = ImGui::GetCursorScreenPos().y - ImGui::GetWindowPos().y;
    const float room = display - 2 * ui.metrics.gap - above - ImGui::GetStyle().WindowPadding.y -
                       kept->GetFloat(belowId, 8 * line);
    const float height = std::floor(std::clamp(room, std::min(preferred, chartLeast(call, d, true)), preferred));
    kept->SetFloat(belowId, drawDebriefAt(ui, call, d, verdict, verdict, width, height));
    ImGui::PopID();
}

}  // namespace

void drawDebrief(Ui& ui, const CallRecord& call, float width) {
    drawPanelDebrief(ui, call, keptDebrief(ui, call), true, width);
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
    const Debrief* d = keptDebrief(ui, *call);
    if (!besideNow) {
        ImGui::Spacing();
        drawPanelDebrief(ui, *call, d, true, ImGui::GetContentRegionAvail().x);
        return;
    }
    // What harmed the patient, the critical actions and the protocol player's
    // call under the panel's own lines, where the window has room for them
    // (else the History shows them).
    ImGuiStorage* kept = ImGui::GetStateStorage();
    const ImGuiID needId = ImGui::GetID("##verdictneeds");
    const float room = ImGui::GetIO().DisplaySize.y - 2 * ui.metrics.gap - ImGui::GetStyle().WindowPadding.y;
    if (d && kept->GetFloat(needId, 0) <= room) {
        ImGui::Separator();
        drawVerdict(ui, *d);
        drawProtocol(ui, *d);
        kept->SetFloat(needId, ImGui::GetCursorPosY());
    }
    ImGui::TableNextColumn();
    drawPanelDebrief(ui, *call, d, false, ImGui::GetContentRegionAvail().x);
    ImGui::EndTable();
}

}  // namespace ulvaro::app
