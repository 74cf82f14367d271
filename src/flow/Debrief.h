#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/CallRecord.h"

namespace ulvaro {

class Content;
struct CentralObject;

// What the rules' own state showed as a call played: watched after each step
// of a replay (or each look of the protocol player), so that the debrief can
// say what harmed the patient and when.
class CallWatch {
public:
    // One look at the patient at game time `now`.
    void look(const CentralObject& c, double now);

    // A spell of ventricular fibrillation, and whether a shock into a beating heart started it.
    struct Fibrillation {
        double start = 0, end = -1;  // end -1: still fibrillating as the call ended
        bool byShock = false;
    };
    const std::vector<Fibrillation>& fibrillation() const { return fibrillation_; }
    // The brain reserve lost to each cause ("cause.*" content keys), in order of first loss.
    struct Loss {
        std::string cause;
        double reserve = 0;
        double first = 0;  // when it began to cost the brain
    };
    const std::vector<Loss>& losses() const { return losses_; }
    // When the drugs first set off an allergic reaction; none if they never did.
    std::optional<double> allergy() const { return allergy_; }
    // The patient is critical: left at home, they die.
    bool critical() const { return critical_; }
    // The monitor's alarms as they sounded: each run of one alarm (0 the heart
    // rate, 1 the saturation, 2 the pressure) from its first sounding to its last.
    struct AlarmSpell {
        int alarm = 0;
        double start = 0, end = 0;
        bool operator==(const AlarmSpell&) const = default;
    };
    const std::vector<AlarmSpell>& alarms() const { return alarms_; }

private:
    const char* hypoxiaCause(const CentralObject& c) const;
    void lose(const char* cause, double reserve, double now);

    std::vector<Fibrillation> fibrillation_;
    std::vector<Loss> losses_;
    std::vector<AlarmSpell> alarms_;
    std::optional<double> allergy_;
    std::optional<float> brain_;
    bool shocking_ = false;  // a shock sequence ran at the last look
    bool critical_ = false;
};

// Every content key of a cause, and of the score's own actions.
inline constexpr const char* kCauseKeys[] = {
    "cause.Stroke",        "cause.Fibrillation", "cause.ShockIntoBeatingHeart", "cause.AllergicAirway",
    "cause.Airway",        "cause.BloodLoss",    "cause.Hypoglycaemia",         "cause.HeadInjury",
    "cause.NoBreathing",   "cause.Tamponade",    "cause.NoPressure",            "cause.Embolism",
    "cause.Pneumothorax",  "cause.Oedema",       "cause.CarbonMonoxide",        "cause.Bronchospasm",
    "cause.Sepsis",        "cause.LowSaturation", "cause.CriticalAtHome",       "cause.ArrivedFibrillating",
    "cause.AllergicReaction"};
inline constexpr const char* kScoreKeys[] = {"score.Named", "score.Defibrillated", "score.Hospital", "score.Decision"};

// What harmed the patient, or killed them: a content key ("cause.*") and
// the game time it shows at.
struct Cause {
    std::string key;
    double at = 0;
    bool operator==(const Cause&) const = default;
};
// The cause of death, or of the worst harm the result shows (a critical
// patient left at home, a heart still fibrillating or a brain damaged on
// arrival, a shock into a beating heart, an allergic reaction); none when
// nothing harmed the patient.
std::optional<Cause> causeOf(const CallRecord& call, const CallWatch& watch);

// One critical action of the rules: what the result rewards for a condition
// the patient had (the drug or procedure of a home treatment, the shock of
// a fibrillating heart, the decision, the naming of each condition), ticked
// with the game time it was done at, or missed.
struct ScoreItem {
    std::string key;      // content key of the action ("score.*", "drug.Nitro", ...)
    std::string control;  // the control that does it ("show Nitro", "Release", "ChooseHospital", "ChooseState 7")
    int condition = 0;    // the condition's diagnosis number; 0 for the call as a whole
    bool done = false;
    double at = 0;  // when it was done
    bool operator==(const ScoreItem&) const = default;
};
std::vector<ScoreItem> scoreOf(const CallRecord& call, const CallWatch& watch);

// The first moment two calls on the same patient differ in a way that
// mattered: a drug, a shock, a treating procedure or the decision one of
// them gave (that many times) and the other did not, up to the end of the
// shorter call.
struct Difference {
    double at = 0;
    bool byYours = true;  // your call did it, the other did not; else the other way round
    CallMark mark;
    bool operator==(const Difference&) const = default;
};
std::optional<Difference> firstDifference(const CallRecord& yours, const CallRecord& other);

// The same patient as a kept call (its seed, the progress and game speed it
// started from) played by the protocol player, as `ulvaro-sim batch --policy
// protocol` plays it, for at most `maxSteps` fixed steps. Its record has
// its actions (marks) on the kept call's time axis, and its chart.
struct ProtocolCall {
    CallRecord record;
    CallWatch watch;
};
ProtocolCall playProtocol(const CallRecord& kept, const Content& content, std::uint64_t maxSteps);

// A kept call beside the protocol player's: both replayed without a window,
// with what harmed each patient, each score and where they first differ.
// Computed when asked (about a millisecond for a call of 300 s), so that it
// always shows the rules and the protocol player of this version.
struct Debrief {
    CallRecord yours;   // as replayed
    bool exact = true;  // the replay gave the kept call
    CallWatch yoursWatch;
    ProtocolCall protocol;
    std::optional<Cause> cause, protocolCause;
    std::vector<ScoreItem> score, protocolScore;
    std::optional<Difference> first;
};
// The protocol player's limit: the simulator's batch default, 900 s of real time.
inline constexpr std::uint64_t kProtocolSteps = 54000;
Debrief debrief(const CallRecord& kept, const Content& content, std::uint64_t protocolSteps = kProtocolSteps);

}  // namespace ulvaro
