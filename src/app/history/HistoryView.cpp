#include "app/history/HistoryView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/history/DebriefView.h"
#include "menu/History.h"
#include "platform/Helpers.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.3f, 0.9f, 0.45f, 1}, kRed{1.0f, 0.35f, 0.3f, 1}, kYellow{1.0f, 0.85f, 0.35f, 1};
const ImVec4 kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1}, kCaption{0.55f, 0.75f, 1.0f, 1};

ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// "2026-12-24T10:00:05+01:00" as the list shows it: "2026-12-24 10:00".
std::string shownDate(std::string date) {
    date = date.substr(0, 16);
    if (date.size() > 10 && date[10] == 'T') date[10] = ' ';
    return shortened(date, 20);
}

// The names of a call's conditions ("none": none), in the player's language.
std::string conditionNames(const Ui& ui, std::string_view conditions) {
    std::string out;
    while (!conditions.empty()) {
        const std::size_t plus = conditions.find('+');
        const std::string op(conditions.substr(0, plus));
        conditions = plus == std::string_view::npos ? std::string_view() : conditions.substr(plus + 1);
        if (op == "none") continue;
        const std::string key = op == "Anafilact" ? "debrief.AnafilactName" : "condition." + op + "bool";
        out += (out.empty() ? "" : ", ") + ui.text(key);
    }
    return out.empty() ? ui.text("view.NothingHad") : out;
}

// The text cut, with "…", to the width it is drawn in.
std::string fitted(const std::string& text, float width) {
    if (ImGui::CalcTextSize(text.c_str()).x <= width) return text;
    for (std::size_t chars = text.size(); chars > 1; --chars) {
        const std::string cut = std::string(cutText(text, chars)) + "\u2026";
        if (ImGui::CalcTextSize(cut.c_str()).x <= width) return cut;
    }
    return "\u2026";
}

void bigHeading(Ui& ui, const std::string& s) {
    if (ui.bigFont) {
        ImGui::PushFont(ui.bigFont);
        ImGui::SetWindowFontScale(0.7f);
    }
    ui.label(s, kWhite, false);
    if (ui.bigFont) {
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    ImGui::Separator();
}

// Two columns: the left one `share` of the width.
bool columns(const char* id, float width, float share) {
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoPadOuterX)) return false;
    const float pad = 2 * ImGui::GetStyle().CellPadding.x;
    const float left = std::floor(width * share);
    ImGui::TableSetupColumn("left", ImGuiTableColumnFlags_WidthFixed, left - pad);
    ImGui::TableSetupColumn("right", ImGuiTableColumnFlags_WidthFixed, width - left - pad - 8);
    ImGui::TableNextColumn();
    return true;
}

}  // namespace

std::string callLine(const Ui& ui, int mode, int course, const std::string& outcome, int result, int moneyBefore,
                     int moneyAfter) {
    std::string line = ui.text("history.mode." + std::to_string(std::clamp(mode, 0, 2)));
    if (mode == 0)
        line += ", " + (course < 0    ? ui.text("history.Course.before")
                        : course == 0 ? ui.text("history.Course.basic")
                                      : filled(ui.text("history.Course"), "{course}", std::to_string(course)));
    line += " · " + ui.text("history.outcome." + outcome);
    if (result != 0) line += ", " + ui.text(result > 0 ? "history.result.saved" : "history.result.lost");
    const int pay = moneyAfter - moneyBefore;
    return line + " · " + (pay > 0 ? "+" : "") + std::to_string(pay) + "$";
}

void HistoryView::draw(MenuScene& scene, Ui& ui, ImVec2 display) {
    auto tag = ui.of("HistoryPanel");
    const ImVec2 pos{10, 10}, size{display.x - 20, display.y - 20};
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.07f, 0.08f, 0.1f, 1});
    ImGui::Begin("##HistoryPanel", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    ui.record("panel", "HistoryPanel", pos, add(pos, size));
    const float width = ImGui::GetContentRegionAvail().x;
    const History& h = *scene.history;
    const bool call = ui.shown(scene, "HistoryDebrief");
    if (call) {
        drawCall(scene, ui, width);
    } else {
        bigHeading(ui, ui.text("history.Title"));
        if (!h.kept())
            ui.label(ui.text("history.None"), kGrey);
        else
            drawList(scene, ui, width, size.y);
    }
    ImGui::Separator();
    if (call)
        ui.button(ui.text("history.Back") + " [Esc]", "close HistoryDebrief", std::nullopt, true, {-1, 0});
    else
        ui.button(ui.text("Control.close") + " [Esc]##history", "close HistoryPanel", std::nullopt, true, {-1, 0});
    ImGui::End();
}

void HistoryView::drawList(MenuScene& scene, Ui& ui, float width, float height) {
    const History& h = *scene.history;
    if (!columns("##historylist", width, 0.62f)) return;
    const float listW = ImGui::GetContentRegionAvail().x;
    if (h.rows().empty()) ui.label(ui.text("history.Empty"), kGrey);
    // A row: when and how the call went, then what the patient had.
    const float lineH = ImGui::GetTextLineHeight();
    const float rowH = std::floor(std::clamp(height * 0.085f, 2 * lineH + 6, 2 * lineH + 12));
    const float textW = listW - 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0, 0.5f});
    for (const CallRow& r : h.rows()) {
        const std::string first = "#" + std::to_string(r.id) + "  " + shownDate(r.date) + " · " +
                                  callLine(ui, r.mode, r.course, r.outcome, r.result, r.moneyBefore, r.moneyAfter);
        const std::string label = fitted(first, textW) + "\n" + fitted(conditionNames(ui, r.conditions), textW) +
                                  "##call" + std::to_string(r.id);
        ImGui::PushStyleColor(ImGuiCol_Button, r.result > 0   ? ImVec4{0.16f, 0.32f, 0.22f, 1}
                                               : r.result < 0 ? ImVec4{0.36f, 0.16f, 0.15f, 1}
                                                              : ImVec4{0.2f, 0.24f, 0.3f, 1});
        ui.button(label, "HistoryOpen", static_cast<int>(std::min<std::int64_t>(r.id, 0x7fffffff)), true,
                  {-1, rowH});
        ImGui::PopStyleColor();
    }
    ImGui::PopStyleVar();
    // The pages, newest first.
    const float third = (listW - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    ui.button(ui.text("history.Newer"), "HistoryPage", h.page() - 1, h.page() > 0, {third, 0});
    ImGui::SameLine();
    ui.button(ui.text("history.Older"), "HistoryPage", h.page() + 1, h.page() + 1 < h.pages(), {third, 0});
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ui.label(filled(filled(ui.text("history.Page"), "{page}", std::to_string(h.page() + 1)), "{pages}",
                    std::to_string(h.pages())),
             kGrey, false);

    ImGui::TableNextColumn();
    ui.label(ui.text("history.Totals"), kCaption);
    if (h.totals().empty()) ui.label(ui.text("history.NoTotals"), kGrey);
    constexpr std::size_t kShown = 12;
    for (std::size_t i = 0; i < h.totals().size() && i < kShown; ++i) {
        const History::Total& t = h.totals()[i];
        const std::string key = t.condition == "Anafilact" ? "debrief.AnafilactName" : "condition." + t.condition + "bool";
        const std::string line = filled(filled(filled(ui.text("history.Total"), "{condition}", ui.text(key)), "{saved}",
                                               std::to_string(t.saved)),
                                        "{lost}", std::to_string(t.lost));
        ui.label(line, t.lost > t.saved ? kRed : kGreen);
    }
    if (h.totals().size() > kShown)
        ui.label(filled(ui.text("history.More"), "{count}", std::to_string(h.totals().size() - kShown)), kGrey);
    ImGui::EndTable();
}

void HistoryView::drawCall(MenuScene& scene, Ui& ui, float width) {
    const History& h = *scene.history;
    {
        auto tag = ui.of("HistoryDebrief");
        const ImVec2 p = ImGui::GetWindowPos();
        ui.record("panel", "HistoryDebrief", p, add(p, ImGui::GetWindowSize()));
    }
    if (ui.shown(scene, "HistoryUnreadable")) {
        bigHeading(ui, ui.text("history.Title"));
        auto tag = ui.of("HistoryUnreadable");
        ui.label(filled(ui.text("history.Unreadable"), "{reason}", shortened(ui.textOf(scene, "HistoryUnreadable"), 200)),
                 kRed);
        return;
    }
    if (!h.call()) return;
    const CallRecord& c = *h.call();
    bigHeading(ui, filled(ui.text("history.CallTitle"), "{id}", std::to_string(c.id)) + " · " + shownDate(c.date));
    if (!columns("##historycall", width, 0.36f)) return;
    ui.label(callLine(ui, c.mode, c.course, c.outcome, c.result, c.moneyBefore, c.moneyAfter), kWhite);
    ui.label(filled(ui.text("history.GameTime"), "{time}", clockText(c.gameSeconds)), kGrey);
    ImGui::Spacing();
    drawPayLines(ui, c);
    ImGui::Spacing();
    if (ui.shown(scene, "HistoryStale")) {
        auto stale = ui.of("HistoryStale");
        const char* why = h.check().verdict == ReplayCheck::Verdict::Differs ? "history.Differs" : "history.Stale";
        ui.label(filled(ui.text(why), "{content}", shortened(ui.textOf(scene, "HistoryStale"), 120)), kYellow);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.45f, 0.3f, 1});
        ui.button(ui.text("history.Replay"), "HistoryReplay", std::nullopt, h.check().replayable(), {-1, 0});
        ImGui::PopStyleColor();
    }
    ImGui::TableNextColumn();
    drawDebrief(ui, c, ImGui::GetContentRegionAvail().x);
    ImGui::EndTable();
}

void HistoryView::drawReplayBar(Ui& ui, Replay& replay, int speed, bool paused, ImVec2 display) {
    const float w = std::min(980.0f, display.x - 20);
    ImGui::SetNextWindowPos({display.x * 0.5f, 4}, ImGuiCond_Always, {0.5f, 0});
    ImGui::SetNextWindowSize({w, 0});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.12f, 0.1f, 0.2f, 0.96f});
    ImGui::Begin("##replaybar", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    const CallRecord& kept = replay.kept();
    const double now = replay.game() ? replay.host().services().scheduler.now() : kept.gameSeconds;
    ImGui::AlignTextToFramePadding();
    ui.label(filled(ui.text("replay.Title"), "{id}", std::to_string(kept.id)) + "  " + clockText(now) + " / " +
                 clockText(kept.gameSeconds),
             kYellow, false);
    const float buttons = ImGui::GetContentRegionAvail().x - ImGui::GetItemRectSize().x - 8;
    const float each = std::floor((buttons - 5 * ImGui::GetStyle().ItemSpacing.x) / 6);
    ImGui::SameLine();
    ui.button(ui.text(paused ? "replay.Play" : "replay.Pause"), "ReplayPause", std::nullopt, true, {each, 0});
    const char* const keys[] = {"1", "2", "5", "0"};
    int k = 0;
    for (int s : {1, 2, 5, 20}) {
        ImGui::SameLine();
        const bool on = s == speed;
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        ui.button("x" + std::to_string(s) + " [" + keys[k++] + "]", "ReplaySpeed", s, true, {each, 0});
        if (on) ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    ui.button(ui.text("replay.Back"), "ReplayBack", std::nullopt, true, {each, 0});
    ImGui::End();
    ImGui::PopStyleColor();
}

void HistoryView::drawReplayOver(Ui& ui, Replay& replay, ImVec2 display) {
    const ImVec2 pos{10, 10}, size{display.x - 20, display.y - 20};
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.07f, 0.08f, 0.1f, 0.97f});
    ImGui::Begin("##replayover", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    ui.record("panel", "replay over", pos, add(pos, size));
    const CallRecord& kept = replay.kept();
    const CallRecord* played = replay.recorder().last() ? &*replay.recorder().last() : nullptr;
    bigHeading(ui, filled(ui.text("replay.Title"), "{id}", std::to_string(kept.id)) + " · " + ui.text("replay.Over"));
    const float width = ImGui::GetContentRegionAvail().x;
    if (played && columns("##replayover", width, 0.36f)) {
        const bool matched = sameCall(*played, kept);
        ui.label(ui.text(matched ? "replay.Matched" : "replay.Mismatch"), matched ? kGreen : kRed);
        ui.label(callLine(ui, played->mode, played->course, played->outcome, played->result, played->moneyBefore,
                          played->moneyAfter),
                 kWhite);
        ImGui::Spacing();
        drawPayLines(ui, *played);
        ImGui::Spacing();
        ui.button(ui.text("replay.Again"), "ReplayAgain", std::nullopt, true, {-1, 0});
        ImGui::TableNextColumn();
        drawDebrief(ui, *played, ImGui::GetContentRegionAvail().x);
        ImGui::EndTable();
    }
    ImGui::Separator();
    ui.button(ui.text("replay.Back"), "ReplayBack", std::nullopt, true, {-1, 0});
    ImGui::End();
}

}  // namespace ulvaro::app
