/*
 * Converts a call record to a storable row and back. Plain fields are copied, the start, control
 * log and debrief become lines of text, and the chart samples become packed bytes. Writers and
 * readers come in pairs that must agree on words, separators and field counts. Reading is strict:
 * the first part that does not parse makes fromRow drop the whole record and say which part it
 * was. Apart from that, contentId condenses the numbers of the content into a short identifier.
 */
#include "flow/CallRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/Content.h"
#include "platform/NumberText.h"

namespace ulvaro {

namespace {

// In these three tables the position is the enum value: writers index by the enum and readers cast
// the found index back. The words themselves are stored, so a reordered enum needs its table
// reordered, and a changed word makes rows written earlier unreadable.
constexpr std::array<const char*, 3> kNamed = {"right", "wrong", "missed"};
constexpr std::array<const char*, 7> kMarkKinds = {"drug",          "procedure", "compressions", "shock",
                                                   "investigation", "decision",  "death"};
constexpr std::array<const char*, 16> kPayKinds = {
    "Base",    "DiagnosisRight", "DiagnosisWrong", "Difficulty", "HelpYes", "HelpNo",  "HeartYes",   "HeartNo",
    "BrainYes", "BrainNo",       "HomeBad",        "Died",       "DeathMode", "Left", "NotPaid", "Unfinished"};
// A sample value is kept in tenths; this one stands for "none".
constexpr std::int16_t kNoValue = std::numeric_limits<std::int16_t>::min();

template <class T>
std::string number(T v) {
    if constexpr (std::is_floating_point_v<T>) {
        return shortestText(v);
    } else {
        // 64 characters hold any 64-bit integer with its sign, so the "0" below is only a
        // fallback.
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc() ? std::string(buf, end) : std::string("0");
    }
}

// Accepts a value only if it takes up the whole text, so "12x" and an empty text fail. A failed
// integer may still have written its leading digits to `out`, so callers must not use `out` after
// false.
template <class T>
bool parse(std::string_view s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        T v{};
        // Infinity and NaN are refused even where the number reader accepts them.
        if (!readNumber(s, v) || !std::isfinite(v)) return false;
        out = v;
        return true;
    } else {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    }
}

// Texts inside a line: blanks, controls and '%' as %XX, so words stay apart.
std::string escaped(std::string_view s) {
    std::string out;
    // The bytes are taken as unsigned: as signed chars, those from 0x80 up would be negative, pass
    // the `<= 0x20` test and break up UTF-8 letters. "a b%" becomes "a%20b%25".
    for (unsigned char c : s) {
        if (c <= 0x20 || c == 0x7f || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool unescaped(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        unsigned v = 0;
        // A '%' needs two more characters, so a text cut off after "%4" is refused.
        if (i + 3 > s.size()) return false;
        const auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        // Both characters must be hex digits; with "%4g" the conversion stops after one, and the
        // end check catches it.
        if (ec != std::errc() || end != s.data() + i + 3) return false;
        out += static_cast<char>(v);
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    return true;
}

// Keeps empty pieces and returns at least one, so callers may read the first without a check. A
// doubled blank gives an extra piece, which the field counts then refuse. The pieces are views
// into `s` and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = s.find(by, at);
        out.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return out;
        at = next + 1;
    }
}

// The lines of a text, without the empty last one after a final line end.
std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out = split(s, '\n');
    // An empty text yields no lines at all: an empty control log or debrief is valid, while
    // readStart refuses an empty start.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

template <std::size_t N>
int indexOf(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

// Writes the speed first, as readStart expects, then one line per value, "i" for an integer and
// "t" for a text. An empty text leaves a blank at the line's end, which still splits into three
// fields.
std::string startText(const CallRecord& r) {
    std::string out = "speed " + number(r.speed) + "\n";
    for (const auto& [key, value] : r.start) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            out += "i " + escaped(key) + " " + number(*i) + "\n";
        else
            out += "t " + escaped(key) + " " + escaped(std::get<std::string>(value)) + "\n";
    }
    return out;
}

// Free texts are escaped because readDebrief splits at blanks and counts the words of each line.
std::string debriefText(const CallRecord& r) {
    std::string out = "difficult " + number(r.difficult) + "\nclock " + escaped(r.clock) + "\nperiod " +
                      number(r.samplePeriod) + "\n";
    for (const DiagnosisLine& d : r.diagnosis)
        out += "dx " + number(d.number) + " " + kNamed[static_cast<std::size_t>(d.named)] + "\n";
    for (const PayLine& p : r.pay)
        out += "pay " + std::string(kPayKinds[static_cast<std::size_t>(p.kind)]) + " " + number(p.amount) + "\n";
    for (const CallMark& m : r.marks)
        out += "mark " + std::string(kMarkKinds[static_cast<std::size_t>(m.kind)]) + " " + number(m.start) + " " +
               number(m.end) + " " + escaped(m.what) + "\n";
    return out;
}

// Two bytes per value, low byte first whatever the machine, with kSeries values to a sample.
std::string samplesBytes(const std::vector<CallSample>& samples) {
    std::string out;
    out.reserve(samples.size() * kSeries * 2);
    for (const CallSample& s : samples)
        for (float v : s) {
            // A value of 36.64 becomes 366, is stored as the bytes 6E 01 and reads back as 36.6.
            const double tenths = std::round(static_cast<double>(v) * 10.0);
            // The clamp stops at -32767 so that no real value can turn into kNoValue, which limits
            // the chart to 3276.7 either way. NaN and infinity are sorted out first, because
            // converting them to an integer is undefined.
            const std::int16_t q = std::isfinite(v) ? static_cast<std::int16_t>(std::clamp(tenths, -32767.0, 32767.0))
                                                    : kNoValue;
            const auto u = static_cast<std::uint16_t>(q);
            out += static_cast<char>(u & 0xff);
            out += static_cast<char>(u >> 8);
        }
    return out;
}

bool readStart(std::string_view text, CallRecord& r) {
    const auto all = lines(text);
    if (all.empty()) return false;
    const auto head = split(all[0], ' ');
    // The game runs at speed 0 to 5; another speed is no call of the game.
    if (head.size() != 2 || head[0] != "speed" || !parse(head[1], r.speed) || r.speed < 0 || r.speed > 5) return false;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const auto w = split(all[i], ' ');
        std::string key;
        if (w.size() != 3 || !unescaped(w[1], key)) return false;
        if (w[0] == "i") {
            std::int32_t v = 0;
            if (!parse(w[2], v)) return false;
            r.start[key] = v;
        } else if (w[0] == "t") {
            std::string v;
            if (!unescaped(w[2], v)) return false;
            r.start[key] = v;
        } else {
            return false;
        }
    }
    return true;
}

bool readControls(std::string_view text, CallRecord& r) {
    for (std::string_view line : lines(text)) {
        const auto w = split(line, '\t');
        ControlEntry e;
        // The third field must be there even when empty, as it is for a control without an
        // argument. Control names are stored unescaped, so they must not contain a tab or a line
        // end.
        if (w.size() != 3 || w[1].empty() || !parse(w[0], e.step)) return false;
        e.control = std::string(w[1]);
        if (!w[2].empty()) {
            std::int64_t v = 0;
            if (!parse(w[2], v)) return false;
            e.arg = v;
        }
        // Steps may repeat but never go back: several controls can fall on one step, in the order
        // they were logged.
        if (!r.controls.empty() && e.step < r.controls.back().step) return false;
        r.controls.push_back(std::move(e));
    }
    return true;
}

// The first word of a line decides how it is read, so lines may come in any order. A missing line
// leaves the record's default, while an unknown word or a wrong field count fails the whole
// debrief.
bool readDebrief(std::string_view text, CallRecord& r) {
    for (std::string_view line : lines(text)) {
        const auto w = split(line, ' ');
        if (w[0] == "difficult" && w.size() == 2) {
            if (!parse(w[1], r.difficult)) return false;
        } else if (w[0] == "clock" && w.size() == 2) {
            if (!unescaped(w[1], r.clock)) return false;
        } else if (w[0] == "period" && w.size() == 2) {
            // Written as a negated test so that anything not above zero is refused.
            if (!parse(w[1], r.samplePeriod) || !(r.samplePeriod > 0)) return false;
        } else if (w[0] == "dx" && w.size() == 3) {
            DiagnosisLine d;
            const int named = indexOf(kNamed, w[2]);
            if (!parse(w[1], d.number) || d.number < 1 || d.number > 22 || named < 0) return false;
            d.named = static_cast<DiagnosisLine::Named>(named);
            r.diagnosis.push_back(d);
        } else if (w[0] == "pay" && w.size() == 3) {
            PayLine p;
            const int kind = indexOf(kPayKinds, w[1]);
            if (kind < 0 || !parse(w[2], p.amount)) return false;
            p.kind = static_cast<PayLine::Kind>(kind);
            r.pay.push_back(p);
        } else if (w[0] == "mark" && w.size() == 5) {
            CallMark m;
            const int kind = indexOf(kMarkKinds, w[1]);
            // A mark may start and end at the same moment, but it cannot end before it starts.
            if (kind < 0 || !parse(w[2], m.start) || !parse(w[3], m.end) || m.end < m.start ||
                !unescaped(w[4], m.what))
                return false;
            m.kind = static_cast<CallMark::Kind>(kind);
            r.marks.push_back(std::move(m));
        } else {
            return false;
        }
    }
    return true;
}

bool readSamples(std::string_view bytes, CallRecord& r) {
    // A length that is not a whole number of samples means damaged data; empty bytes are simply no
    // samples.
    if (bytes.size() % (kSeries * 2) != 0) return false;
    r.samples.resize(bytes.size() / (kSeries * 2));
    std::size_t at = 0;
    for (CallSample& s : r.samples)
        for (float& v : s) {
            // Each byte goes through unsigned char first, otherwise one from 0x80 up would be
            // sign-extended and overwrite the other half.
            const auto u = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
            at += 2;
            // The signed type brings negative values back: FF9C becomes -100, which is -10.0.
            const auto q = static_cast<std::int16_t>(u);
            v = q == kNoValue ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(q) / 10.0f;
        }
    return true;
}

}  // namespace

const char* markKindName(CallMark::Kind kind) { return kMarkKinds[static_cast<std::size_t>(kind)]; }

// Compares whole names between the '+' signs and counts repeats, so "Bleeding+Anafilact+Anafilact"
// gives 2.
int CallRecord::anaphylaxis() const {
    int n = 0;
    for (std::string_view op : split(conditions, '+')) n += op == "Anafilact";
    return n;
}

std::string controlLog(const std::vector<ControlEntry>& controls) {
    std::string out;
    // Both tabs are written even without an argument, since readControls insists on three fields.
    for (const ControlEntry& e : controls)
        out += number(e.step) + "\t" + e.control + "\t" + (e.arg ? number(*e.arg) : std::string()) + "\n";
    return out;
}

CallRow toRow(const CallRecord& r) {
    CallRow row;
    row.id = r.id;
    row.date = r.date;
    row.mode = r.mode;
    row.course = r.course;
    row.seed = r.seed;
    row.content = r.content;
    row.conditions = r.conditions;
    row.outcome = r.outcome;
    row.result = r.result;
    row.moneyBefore = r.moneyBefore;
    row.moneyAfter = r.moneyAfter;
    row.gameSeconds = r.gameSeconds;
    row.steps = static_cast<std::int64_t>(r.steps);
    row.parent = r.parent;
    row.takenAt = r.takenAt;
    row.controls = controlLog(r.controls);
    row.start = startText(r);
    row.debrief = debriefText(r);
    row.samples = samplesBytes(r.samples);
    return row;
}

std::optional<CallRecord> fromRow(const CallRow& row, std::string* why) {
    CallRecord r;
    r.id = row.id;
    r.date = row.date;
    r.mode = row.mode;
    r.course = row.course;
    r.seed = row.seed;
    r.content = row.content;
    r.conditions = row.conditions;
    r.outcome = row.outcome;
    r.result = row.result;
    r.moneyBefore = row.moneyBefore;
    r.moneyAfter = row.moneyAfter;
    r.gameSeconds = row.gameSeconds;
    // The row keeps steps as a signed number; a negative one is read as 0 instead of wrapping to a
    // huge count.
    r.steps = row.steps > 0 ? static_cast<std::uint64_t>(row.steps) : 0;
    r.parent = row.parent;
    r.takenAt = row.takenAt;
    // The readers run in this order and stop at the first failure, so `why` names just that part.
    // What was filled in until then is discarded with the record.
    const char* bad = !readStart(row.start, r)          ? "what it started from"
                      : !readControls(row.controls, r) ? "its control log"
                      : !readDebrief(row.debrief, r)   ? "its debrief"
                      : !readSamples(row.samples, r)   ? "its chart"
                                                       : nullptr;
    if (bad) {
        if (why) *why = std::string("call ") + std::to_string(row.id) + ": " + bad + " cannot be read";
        return std::nullopt;
    }
    return r;
}

std::string contentId(const Content& content, const std::string& version) {
    // FNV-1a over the numbers of the content; its texts change nothing a call does.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const auto& [key, value] : content.values()) {
        // Entries that do not read as an integer are left out, so rewording a text keeps the
        // identifier.
        if (!content.integer(key)) continue;
        for (const std::string* s : {&key, &value}) {
            for (unsigned char c : *s) h = (h ^ c) * 0x100000001b3ULL;
            // A 0xff byte closes each key and each value, so that "ab" with "c" and "a" with "bc"
            // hash differently; UTF-8 text never contains that byte. The multiplication is meant
            // to wrap at 64 bits.
            h = (h ^ 0xff) * 0x100000001b3ULL;
        }
    }
    // Sixteen hex digits, padded with zeros, and the closing null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return version + "; numbers " + buf;
}

}  // namespace ulvaro
