#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CallHistory.h"
#include "platform/PreferenceStore.h"

namespace ulvaro {

class Content;

// A control the player (or a script) pressed, and the fixed step before
// which it came: with the same seed and the same store, the same controls at
// the same steps play the same call.
struct ControlEntry {
    std::uint64_t step = 0;
    std::string control;
    std::optional<std::int64_t> arg;
    bool operator==(const ControlEntry&) const = default;
};

// What the player did, on the chart's time axis (seconds of game time).
struct CallMark {
    enum class Kind { Drug, Procedure, Compressions, Shock, Investigation, Decision, Death };
    Kind kind = Kind::Drug;
    double start = 0, end = 0;  // a band of compressions lasts; every other mark is one moment
    std::string what;           // the control behind it ("show Nitro", "ResearchLungs", "ChooseHome")
    bool operator==(const CallMark&) const = default;
};

// A condition the patient had or the player named, and how the diagnosis went for it.
struct DiagnosisLine {
    enum class Named { Right, Wrong, Missed };
    int number = 0;  // 1..22 of the diagnosis panel
    Named named = Named::Missed;
    bool operator==(const DiagnosisLine&) const = default;
};

// One line of what the call paid.
struct PayLine {
    // Base to BrainNo follow the result panel's lines; the rest say why nothing was paid.
    enum class Kind {
        Base, DiagnosisRight, DiagnosisWrong, Difficulty, HelpYes, HelpNo, HeartYes, HeartNo, BrainYes, BrainNo,
        HomeBad, Died, DeathMode, Left, NotPaid, Unfinished
    };
    Kind kind = Kind::Base;
    int amount = 0;
    bool operator==(const PayLine&) const = default;
};

// The chart's lines, in this order.
inline constexpr int kSeries = 6;
// Their names in the content ("debrief.series.HR" ...).
inline constexpr std::array<const char*, kSeries> kSeriesNames = {"HR", "SpO2", "MAP", "RR", "Brain", "Volume"};
// The monitor's heart rate, saturation, mean pressure and breathing rate, the
// brain reserve and the circulating blood volume; NaN where the monitor showed none.
using CallSample = std::array<float, kSeries>;

// One call as it was played: what it started from, what the player did,
// how it ended and what its debrief shows.
struct CallRecord {
    std::int64_t id = 0;  // its number in the history, once kept
    std::string date;
    int mode = 0;
    int course = 0;
    std::uint64_t seed = 0;
    std::string content;
    // The game speed the scene found, and every key of the store, when the call began.
    float speed = 1;
    std::map<std::string, PreferenceStore::Value> start;
    std::vector<ControlEntry> controls;
    // A practice branch: the call it was taken over from and the game time
    // of the take-over; 0 for a call of its own.
    std::int64_t parent = 0;
    double takenAt = 0;

    // How it ended.
    std::string outcome = "timeout";  // died, home, hospital, left or timeout
    int result = 0;                   // 1 counted saved, -1 counted lost, 0 neither
    std::string conditions = "none";  // the condition operations applied, joined by "+"
    float difficult = 0;
    double gameSeconds = 0;
    std::uint64_t steps = 0;
    std::int32_t moneyBefore = 0;
    std::int32_t moneyAfter = 0;

    // The debrief.
    std::vector<DiagnosisLine> diagnosis;
    std::vector<PayLine> pay;
    std::vector<CallMark> marks;
    std::string clock;  // the call clock as it last read (the time lived, in death mode)
    double samplePeriod = 1;  // seconds of game time between samples
    std::vector<CallSample> samples;

    // How many allergic reactions the drugs set off.
    int anaphylaxis() const;
};

// The row the history keeps, and the record read back from one. A row that
// does not read as a record (a damaged or foreign file) gives none and `why`.
CallRow toRow(const CallRecord& record);
std::optional<CallRecord> fromRow(const CallRow& row, std::string* why = nullptr);

// What a call is played with: the program's version and the numbers of its
// content. A call kept with another one may no longer replay exactly.
std::string contentId(const Content& content, const std::string& version);

// The name a mark's kind is kept and shown by: "drug", "procedure", "compressions", ...
const char* markKindName(CallMark::Kind kind);

// The control log as lines of "step<TAB>control<TAB>value".
std::string controlLog(const std::vector<ControlEntry>& controls);

}  // namespace ulvaro
