/*
 * Draws the stored calls and the replay of one of them with Dear ImGui. HistoryView::draw places
 * the panel, fills it with a page of calls and their totals (drawList) or with one call's lines
 * and debrief (drawCall), and ends with the footer button. drawReplayBar and drawReplayOver open
 * windows of their own, for a replay in progress and for its end. Buttons carry the name of a
 * control and sometimes a number, and the History is read here but not changed. The height of a
 * call's text is measured while drawing and sizes its box at the next draw.
 */
#include "app/history/HistoryView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "app/history/DebriefView.h"
#include "app/history/HistoryLayout.h"
#include "app/menu/MenuWidgets.h"
#include "menu/History.h"
#include "platform/Helpers.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.3f, 0.9f, 0.45f, 1}, kRed{1.0f, 0.35f, 0.3f, 1}, kYellow{1.0f, 0.85f, 0.35f, 1};
const ImVec4 kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1}, kCaption{0.55f, 0.75f, 1.0f, 1};

ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// Replaces every occurrence of `mark`. The search goes on behind the inserted value, so a value
// that itself contains the mark is not filled again and the loop ends. A text without the mark
// comes back unchanged.
std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// "2026-12-24T10:00:05+01:00" as the list shows it: "2026-12-24 10:00".
std::string shownDate(std::string date) {
    // Sixteen characters reach up to the minutes; a shorter date is kept whole, and the check of
    // the size below keeps the index 10 inside it.
    date = date.substr(0, 16);
    if (date.size() > 10 && date[10] == 'T') date[10] = ' ';
    return shortened(date, 20);
}

// The names of a call's conditions ("none": none), in the player's language.
std::string conditionNames(const Ui& ui, std::string_view conditions) {
    std::string out;
    // Takes one name off the front per pass: "A+B" gives "A" and leaves "B", then "B" and leaves
    // nothing. The rest is cut off before "none" is skipped, so the `continue` cannot loop on the
    // same name.
    while (!conditions.empty()) {
        const std::size_t plus = conditions.find('+');
        const std::string op(conditions.substr(0, plus));
        conditions = plus == std::string_view::npos ? std::string_view() : conditions.substr(plus + 1);
        if (op == "none") continue;
        const std::string key = op == "Anafilact" ? "debrief.AnafilactName" : "condition." + op + "bool";
        out += (out.empty() ? "" : ", ") + ui.text(key);
    }
    // Reached with an empty result both for an empty string and for one that holds just "none".
    return out.empty() ? ui.text("view.NothingHad") : out;
}

// Leaves the cursor under the separator, which drawCall and drawReplayOver read to learn how much
// height the heading took. The font scale goes back to 1 before the font is popped; the 0.7 is the
// same factor draw uses for the heading's height.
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

}  // namespace

std::string practiceLine(const Ui& ui, std::int64_t parent, double takenAt) {
    return filled(filled(ui.text("history.Practice"), "{parent}", std::to_string(parent)), "{time}", clockText(takenAt));
}

// Builds "mode, course · outcome, result · pay". The course is told for mode 0 alone, where a
// negative number means before the courses and 0 the basic one; a result of 0 adds no word. The
// mode is clamped to 0..2 so that a stored number outside it still finds a text.
std::string callLine(const Ui& ui, int mode, int course, const std::string& outcome, int result, int moneyBefore,
                     int moneyAfter) {
    std::string line = ui.text("history.mode." + std::to_string(std::clamp(mode, 0, 2)));
    if (mode == 0)
        line += ", " + (course < 0    ? ui.text("history.Course.before")
                        : course == 0 ? ui.text("history.Course.basic")
                                      : filled(ui.text("history.Course"), "{course}", std::to_string(course)));
    line += " · " + ui.text("history.outcome." + outcome);
    if (result != 0) line += ", " + ui.text(result > 0 ? "history.result.saved" : "history.result.lost");
    // Any two stored sums differ by less than 2^32.
    const std::int64_t pay = std::int64_t{moneyAfter} - moneyBefore;
    // A negative number brings its own sign, so just the plus is added: 500 before and 350 after
    // gives "-150$", no change gives "0$".
    return line + " · " + (pay > 0 ? "+" : "") + std::to_string(pay) + "$";
}

void HistoryView::draw(MenuScene& scene, Ui& ui, ImVec2 display) {
    (void)display;
    auto tag = ui.of("HistoryPanel");
    const History& h = *scene.history;
    const ImGuiStyle& st = ImGui::GetStyle();
    const float line = ImGui::GetTextLineHeight();
    // Has to follow what bigHeading draws: the big font at 0.7 or the plain line, then the spacing
    // and the separator. If the two drift apart, the list starts too high or too low under the
    // title.
    const float headingH = (ui.bigFont ? ui.bigFont->FontSize * 0.7f : line) + st.ItemSpacing.y + 2;
    // A row: two lines of text inside a button's padding.
    const HistoryLayout l = historyLayout(ui.metrics, headingH, 2 * line + 2 * std::min(st.FramePadding.y, line * 0.4f));
    ImGui::SetNextWindowPos(l.panel.min());
    ImGui::SetNextWindowSize(l.panel.size());
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.07f, 0.08f, 0.1f, 1});
    // A still screen: its pixels are kept while it draws the same.
    ui.beginKept("##HistoryPanel", kFixed & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();
    ui.record("panel", "HistoryPanel", l.panel.min(), l.panel.max());
    const bool call = ui.shown(scene, "HistoryDebrief");
    ImGui::SetCursorScreenPos(l.heading.min());
    if (call) {
        Box area = l.heading;
        // An open call needs neither list nor totals, so its area runs from the top of the heading
        // down to one gap above the footer.
        area.h = l.footer.y - ui.metrics.gap - area.y;
        drawCall(scene, ui, area);
    } else {
        bigHeading(ui, ui.text("history.Title"));
        if (!h.kept()) {
            ui.label(ui.text("history.None"), kGrey);
        } else {
            drawList(scene, ui, l);
            // The window's room sets how many calls a page holds.
            if (h.pageSize() != l.rows) ui.push("HistoryRows", l.rows);
        }
    }
    ImGui::SetCursorScreenPos(l.footer.min());
    // Going back takes two steps: with a call open the button closes HistoryDebrief and the list
    // returns; from the list it closes the panel.
    if (call)
        ui.button(keyed(ui, ui.text("history.Back"), "Esc"), "close HistoryDebrief", std::nullopt, true,
                  l.footer.size());
    else
        ui.button(keyed(ui, ui.text("Control.close"), "Esc") + "##history", "close HistoryPanel", std::nullopt, true,
                  l.footer.size());
    ImGui::End();
}

void HistoryView::drawList(MenuScene& scene, Ui& ui, const HistoryLayout& l) {
    const History& h = *scene.history;
    const ImGuiStyle& st = ImGui::GetStyle();
    ImGui::SetCursorScreenPos(l.list.min());
    if (h.rows().empty()) ui.label(ui.text("history.Empty"), kGrey);
    // A row: when and how the call went, then what the patient had; saved
    // and lost in words too, not by their colour alone.
    const float textW = l.list.w - 2 * st.FramePadding.x;
    // Row texts start at the left edge instead of the middle. The small vertical padding leaves
    // the height of the row to its two lines; both pushes are undone together after the loop.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0, 0.5f});
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {st.FramePadding.x, 2});
    int i = 0;
    for (const CallRow& r : h.rows()) {
        // The page may still hold more calls than now fit, since draw asks for the new page size
        // after this list is drawn. The surplus is left out rather than drawn over the pager.
        if (i >= l.rows) break;
        // A practice branch stands indented under its call, named as practice
        // (its call's number and the moment it was taken over at), its pay
        // left out: it paid nothing.
        const bool branch = r.parent > 0;
        // The indent is taken off the button's width and off the room for its text, so a branch
        // ends at the same right edge as its call. With a gap of 8 it is 24, and the thread runs
        // at 12.
        const float indent = branch ? std::floor(3 * ui.metrics.gap) : 0;
        const std::string first =
            branch ? "#" + std::to_string(r.id) + "  " + practiceLine(ui, r.parent, r.takenAt) + " · " +
                         ui.text("history.outcome." + r.outcome) +
                         (r.result != 0 ? ", " + ui.text(r.result > 0 ? "history.result.saved" : "history.result.lost")
                                        : std::string())
                   : "#" + std::to_string(r.id) + "  " + shownDate(r.date) + " · " +
                         callLine(ui, r.mode, r.course, r.outcome, r.result, r.moneyBefore, r.moneyAfter);
        // Both lines are shortened before the "##call" part is added, so a long text cannot cut
        // off the id. ImGui does not show what follows "##" but counts it in the button's
        // identity, which keeps rows with equal text apart.
        const std::string label = fittedText(first, textW - indent) + "\n" +
                                  fittedText(conditionNames(ui, r.conditions), textW - indent) + "##call" +
                                  std::to_string(r.id);
        // The branch is tested first: a practice keeps its own colour whether the patient was
        // saved or lost, and the words of its line tell the result.
        ImGui::PushStyleColor(ImGuiCol_Button, branch         ? ImVec4{0.27f, 0.21f, 0.1f, 1}
                                               : r.result > 0 ? ImVec4{0.13f, 0.27f, 0.18f, 1}
                                               : r.result < 0 ? ImVec4{0.32f, 0.13f, 0.12f, 1}
                                                              : ImVec4{0.18f, 0.21f, 0.27f, 1});
        const float y = l.rowY(i++);
        if (branch) {
            // The thread to its call.
            const float x = l.list.x + indent * 0.5f;
            const ImU32 thread = ImGui::GetColorU32(kYellow);
            // Starts one item spacing above the row to reach towards the row before, drops to the
            // middle of this one and turns right to the button's edge.
            ImGui::GetWindowDrawList()->AddLine({x, y - ImGui::GetStyle().ItemSpacing.y}, {x, y + l.rowH * 0.5f}, thread, 2);
            ImGui::GetWindowDrawList()->AddLine({x, y + l.rowH * 0.5f}, {l.list.x + indent, y + l.rowH * 0.5f}, thread, 2);
        }
        ImGui::SetCursorScreenPos({l.list.x + indent, y});
        ui.button(label, "HistoryOpen", r.id, true, {l.list.w - indent, l.rowH});
        ImGui::PopStyleColor();
    }
    ImGui::PopStyleVar(2);
    // The pages, newest first.
    const float third = std::floor((l.pager.w - 2 * st.ItemSpacing.x) / 3);
    ImGui::SetCursorScreenPos(l.pager.min());
    // Pages count from 0 inside and from 1 in the label. The number sent is the page wanted, and
    // the conditions keep it from going below 0 or past the last page.
    ui.button(ui.text("history.Newer"), "HistoryPage", h.page() - 1, h.page() > 0, {third, l.pager.h});
    ImGui::SameLine();
    ui.button(ui.text("history.Older"), "HistoryPage", h.page() + 1, h.page() + 1 < h.pages(), {third, l.pager.h});
    ImGui::SameLine();
    ui.label(filled(filled(ui.text("history.Page"), "{page}", std::to_string(h.page() + 1)), "{pages}",
                    std::to_string(h.pages())),
             kGrey, false);

    // The totals, as many as the room holds.
    ImGui::SetCursorScreenPos(l.totals.min());
    ImGui::BeginGroup();
    // The wrap position is counted from the window's left edge, not the screen's, hence the
    // cursor's local x.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + l.totals.w);
    ui.label(ui.text("history.Totals"), kCaption);
    if (h.totals().empty()) ui.label(ui.text("history.NoTotals"), kGrey);
    const float lineH = ImGui::GetTextLineHeightWithSpacing();
    const std::size_t room = static_cast<std::size_t>(std::max(1.0f, std::floor(l.totals.h / lineH) - 2));
    // Two lines are set aside from the room, for the caption and for spare. When the totals do not
    // fit, one more goes to the line that counts the rest: a height of 200 with lines of 20 gives
    // a room of 8, so 8 totals are all shown, while 12 show 7 and "5 more".
    const std::size_t shown = h.totals().size() > room ? room - std::min<std::size_t>(room, 1) : h.totals().size();
    for (std::size_t k = 0; k < shown; ++k) {
        const History::Total& t = h.totals()[k];
        const std::string key = t.condition == "Anafilact" ? "debrief.AnafilactName" : "condition." + t.condition + "bool";
        const std::string text = filled(filled(filled(ui.text("history.Total"), "{condition}", ui.text(key)), "{saved}",
                                               std::to_string(t.saved)),
                                        "{lost}", std::to_string(t.lost));
        // As many lost as saved still counts as green; red needs more lost.
        ui.label(fittedText(text, l.totals.w), t.lost > t.saved ? kRed : kGreen, false);
    }
    if (h.totals().size() > shown)
        ui.label(filled(ui.text("history.More"), "{count}", std::to_string(h.totals().size() - shown)), kGrey);
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
}

// Draws into the window that draw has begun: the heading first, then the call's lines in a child
// window, then the debrief in the remaining box. The early returns leave that window open, since
// draw still adds the footer and ends it.
void HistoryView::drawCall(MenuScene& scene, Ui& ui, Box area) {
    const History& h = *scene.history;
    {
        auto tag = ui.of("HistoryDebrief");
        const ImVec2 p = ImGui::GetWindowPos();
        ui.record("panel", "HistoryDebrief", p, add(p, ImGui::GetWindowSize()));
    }
    // Tested before the call itself is looked at, because an unreadable one has a reason to show
    // but perhaps no record.
    if (ui.shown(scene, "HistoryUnreadable")) {
        bigHeading(ui, ui.text("history.Title"));
        auto tag = ui.of("HistoryUnreadable");
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + area.w);
        ui.label(filled(ui.text("history.Unreadable"), "{reason}", shortened(ui.textOf(scene, "HistoryUnreadable"), 200)),
                 kRed);
        ImGui::PopTextWrapPos();
        return;
    }
    if (!h.call()) return;
    const CallRecord& c = *h.call();
    bigHeading(ui, fittedText(filled(ui.text("history.CallTitle"), "{id}", std::to_string(c.id)) + " · " +
                                  (c.parent > 0 ? practiceLine(ui, c.parent, c.takenAt) : shownDate(c.date)),
                              area.w));
    // Takes off what the heading really used, read from the cursor: an area starting at 20 with
    // the cursor now at 64 loses 44.
    area.takeTop(ImGui::GetCursorScreenPos().y - area.y);
    // linesHeight_ was measured at the draw before, so when upright the split follows a change of
    // the text one draw later. The layout caps it at 60% of the height, and the child window
    // scrolls what is beyond.
    const KeptCallLayout l = keptCallLayout(ui.metrics, area, linesHeight_);
    ImGui::SetCursorScreenPos(l.lines.min());
    ImGui::BeginChild("##calllines", l.lines.size(), false, ImGuiWindowFlags_NoBackground);
    ImGui::PushTextWrapPos(ImGui::GetContentRegionAvail().x);
    ui.label(callLine(ui, c.mode, c.course, c.outcome, c.result, c.moneyBefore, c.moneyAfter), kWhite);
    if (c.parent > 0) ui.label(ui.text("history.PracticeNote"), kCaption);
    ui.label(filled(ui.text("history.GameTime"), "{time}", clockText(c.gameSeconds)), kGrey);
    ImGui::Spacing();
    drawPayLines(ui, c);
    ImGui::Spacing();
    if (ui.shown(scene, "HistoryStale")) {
        auto stale = ui.of("HistoryStale");
        using V = ReplayCheck::Verdict;
        const V verdict = h.check().verdict;
        // Any other verdict falls to the "Stale" text, so a new one needs its own case here if it
        // is to be told apart.
        const char* why = verdict == V::Differs   ? "history.Differs"
                          : verdict == V::Damaged ? "history.Damaged"
                          : verdict == V::TooLong ? "history.TooLong"
                                                  : "history.Stale";
        const std::string said = shortened(ui.textOf(scene, "HistoryStale"), 120);
        // The same detail goes in for both marks, as the texts may use either name; filled leaves
        // alone a mark that is not there.
        ui.label(filled(filled(ui.text(why), "{content}", said), "{reason}", said), kYellow);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.16f, 0.38f, 0.25f, 1});
        ui.button(ui.text("history.Replay"), "HistoryReplay", std::nullopt, h.check().replayable(), {-1, 0});
        ImGui::PopStyleColor();
    }
    if (h.debrief()) {
        ImGui::Spacing();
        drawVerdict(ui, *h.debrief());
    }
    ImGui::PopTextWrapPos();
    // Must be read before EndChild, while the cursor still belongs to the child. The local cursor
    // includes the scrolling, so this is the full height of the text and not just the part in
    // view.
    linesHeight_ = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    ImGui::EndChild();
    drawDebrief(ui, c, l.debrief, h.debrief() ? &*h.debrief() : nullptr);
}

// One window at the top, centred by its pivot of 0.5. It is at most 64 font heights wide and
// leaves a gap at both sides: with a font of 16 that is 1024, but 784 on a display of 800 with
// gaps of 8. Its height follows its rows.
void HistoryView::drawReplayBar(Ui& ui, Replay& replay, int speed, bool paused, ImVec2 display) {
    const Metrics& m = ui.metrics;
    const float w = std::min(std::floor(64 * ImGui::GetFontSize()), display.x - 2 * m.gap);
    ImGui::SetNextWindowPos({display.x * 0.5f, m.gap}, ImGuiCond_Always, {0.5f, 0});
    ImGui::SetNextWindowSize({w, 0});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.12f, 0.1f, 0.2f, 0.96f});
    const TouchSized touch(m);
    ImGui::Begin("##replaybar", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    const CallRecord& kept = replay.kept();
    // Without a game there is no scheduler to ask, so the clock shows the full length of the kept
    // call.
    const double now = replay.game() ? replay.host().services().scheduler.now() : kept.gameSeconds;
    const std::string title = replayTitle(ui, kept) + "  " + clockText(now) + " / " + clockText(kept.gameSeconds);
    const ImGuiStyle& st = ImGui::GetStyle();
    const float inner = ImGui::GetContentRegionAvail().x, spacing = st.ItemSpacing.x;

    // The controls: the play and the speeds, then the take-over and the way back.
    struct Control {
        std::string label;
        const char* control;
        std::optional<std::int64_t> arg;
        bool on = false;
    };
    std::vector<Control> controls = {
        {keyed(ui, ui.text(paused ? "replay.Play" : "replay.Pause"), ui.text("keys.Space")), "ReplayPause", std::nullopt}};
    // Paired by position with the speeds in the loop below: key "5" stands for x5 and "0" for x20.
    // A speed added to one list needs its key at the same place in the other.
    const char* const keys[] = {"1", "2", "5", "0"};
    int k = 0;
    for (int s : {1, 2, 5, 20})
        // The speed in use is told by a tick, not by its colour alone.
        controls.push_back({chosen(s == speed) + keyed(ui, "x" + std::to_string(s), keys[k++]), "ReplaySpeed", s, s == speed});
    controls.push_back({keyed(ui, ui.text("replay.TakeOver"), "T"), "ReplayTakeOver", std::nullopt});
    controls.push_back({keyed(ui, ui.text("replay.Back"), "Esc"), "ReplayBack", std::nullopt});
    // Each as wide as its label and a finger; all of a row as wide as the widest.
    const auto rowWidth = [&](std::size_t from, std::size_t to) {
        float widest = m.target;
        for (std::size_t i = from; i < to; ++i)
            widest = std::max(widest, std::ceil(ImGui::CalcTextSize(shownText(controls[i].label).c_str()).x +
                                                2 * st.FramePadding.x));
        return static_cast<float>(to - from) * widest + static_cast<float>(to - from - 1) * spacing;
    };
    // The first five are the pause and the four speeds, in the order they were pushed; a control
    // added before the take-over has to raise this number.
    const std::size_t all = controls.size(), plays = 5;
    // The title beside all the buttons where they fit, over them where not;
    // where one row cannot hold them, the take-over and the way back go to a second.
    const float titleW = ImGui::CalcTextSize(title.c_str()).x;
    // With buttons needing 700, a title of 200 and a spacing of 8, an inner width of 1000 leaves
    // 792 and all stand in one line. At 800 the title goes above a single row, and at 600 the
    // buttons split in two.
    const bool beside = inner - titleW - spacing >= rowWidth(0, all);
    const bool split = !beside && inner < rowWidth(0, all);
    ImGui::AlignTextToFramePadding();
    ui.label(title, kYellow, false);
    if (beside) ImGui::SameLine();
    // Read after the title and SameLine, so that beside the title it is just the width still free
    // to its right.
    const float room = beside ? ImGui::GetContentRegionAvail().x : inner;
    std::size_t i = 0;
    for (const std::size_t rowEnd : split ? std::vector<std::size_t>{plays, all} : std::vector<std::size_t>{all}) {
        const std::size_t n = rowEnd - i;
        // The width is shared evenly within a row. Split at 600 with a spacing of 8, the first row
        // has five buttons of 113 and the second two of 296; rounding down keeps the last one
        // inside.
        const float each = std::floor((room - static_cast<float>(n - 1) * spacing) / static_cast<float>(n));
        // `i` runs on from row to row, while `first` starts anew, so the first button of the
        // second row gets no SameLine and falls onto a new line.
        for (bool first = true; i < rowEnd; ++i, first = false) {
            const Control& c = controls[i];
            if (!first) ImGui::SameLine();
            // Made a string so that the characters are compared, not the addresses of two
            // literals.
            const bool takeOver = c.control == std::string("ReplayTakeOver");
            if (c.on || takeOver) ImGui::PushStyleColor(ImGuiCol_Button, c.on ? kChosen : ImVec4{0.55f, 0.33f, 0.08f, 1});
            ui.button(c.label, c.control, c.arg, true, {each, 0});
            if (c.on || takeOver) ImGui::PopStyleColor();
        }
    }
    ImGui::End();
    ImGui::PopStyleColor();
}

// A call with a parent is a practice and names the call it branched from as well.
std::string replayTitle(const Ui& ui, const CallRecord& kept) {
    if (kept.parent <= 0) return filled(ui.text("replay.Title"), "{id}", std::to_string(kept.id));
    return filled(filled(ui.text("replay.PracticeTitle"), "{id}", std::to_string(kept.id)), "{parent}",
                  std::to_string(kept.parent));
}

// Covers the window once a replay has ended and compares the call just played with the kept one.
// The footer is cut off first and drawn last, so the way back is there even when the recorder has
// no call to show.
void HistoryView::drawReplayOver(Ui& ui, Replay& replay, ImVec2 display) {
    (void)display;
    const Metrics& m = ui.metrics;
    const Box panel = m.window().inset(m.gap);
    ImGui::SetNextWindowPos(panel.min());
    ImGui::SetNextWindowSize(panel.size());
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.07f, 0.08f, 0.1f, 0.97f});
    const TouchSized touch(m);
    ImGui::Begin("##replayover", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    ui.record("panel", "replay over", panel.min(), panel.max());
    const CallRecord& kept = replay.kept();
    const CallRecord* played = replay.recorder().last() ? &*replay.recorder().last() : nullptr;
    Box area = panel.inset(m.gap);
    const Box foot = area.takeBottom(m.target);
    area.takeBottom(m.gap);
    ImGui::SetCursorScreenPos(area.min());
    bigHeading(ui, fittedText(replayTitle(ui, kept) + " · " + ui.text("replay.Over"), area.w));
    area.takeTop(ImGui::GetCursorScreenPos().y - area.y);
    if (played) {
        // Its lines as tall as they were drawn last.
        ImGuiStorage* heights = ImGui::GetStateStorage();
        // The height is kept in this window's own storage between draws. The storage and the id
        // are fetched before BeginChild, because inside the child both would be the child's. On
        // the first draw the height is 0, for which the upright layout takes 40% of the area.
        const ImGuiID linesId = ImGui::GetID("##overlinesheight");
        const KeptCallLayout l = keptCallLayout(m, area, heights->GetFloat(linesId, 0));
        ImGui::SetCursorScreenPos(l.lines.min());
        ImGui::BeginChild("##overlines", l.lines.size(), false, ImGuiWindowFlags_NoBackground);
        ImGui::PushTextWrapPos(ImGui::GetContentRegionAvail().x);
        // A practice is over here only when the History refused it.
        const bool matched = !replay.takenOver() && sameCall(*played, kept);
        // A practice taken over is not compared with the kept call, so `matched` is false and its
        // message is red like a mismatch.
        ui.label(ui.text(replay.takenOver() ? "replay.NotKept" : matched ? "replay.Matched" : "replay.Mismatch"),
                 matched ? kGreen : kRed);
        ui.label(callLine(ui, played->mode, played->course, played->outcome, played->result, played->moneyBefore,
                          played->moneyAfter),
                 kWhite);
        ImGui::Spacing();
        drawPayLines(ui, *played);
        ImGui::Spacing();
        if (!replay.takenOver()) ui.button(ui.text("replay.Again"), "ReplayAgain", std::nullopt, true, {-1, 0});
        ImGui::PopTextWrapPos();
        const float linesH = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
        ImGui::EndChild();
        heights->SetFloat(linesId, linesH);
        // No Debrief is handed over, so this one shows the call without the protocol player's
        // part.
        drawDebrief(ui, *played, l.debrief);
    }
    ImGui::SetCursorScreenPos(foot.min());
    ui.button(keyed(ui, ui.text("replay.Back"), "Esc"), "ReplayBack", std::nullopt, true, foot.size());
    ImGui::End();
}

}  // namespace ulvaro::app
