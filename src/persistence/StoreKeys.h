#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// Every key of the progress store, spelled as the game writes it.
namespace ulvaro::keys {

// Settings and menu state.
inline constexpr const char* Music = "Music";
inline constexpr const char* Shake = "Shake";
inline constexpr const char* Pulse = "Pulse";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* TutorialPanel = "TutorialPanel";
inline constexpr const char* GameEverPlayed = "GameEverPlayed";
inline constexpr const char* Angar = "Angar";
inline constexpr const char* Mode = "Mode";
inline constexpr const char* Career = "Career";
inline constexpr const char* Death = "Death";
// The language the player chose on the first launch ("en" or "ru"); kept on
// this machine only, the save record does not carry it.
inline constexpr const char* Language = "Language";
// The trace lines of the monitor the player chose ("thick" or "thin"); kept on
// this machine only, like the language.
inline constexpr const char* TraceLines = "TraceLines";
// How many finished calls the history keeps: absent or 0 the game's default,
// -1 every call. Kept on this machine only, like the language.
inline constexpr const char* HistoryKeep = "HistoryKeep";
// How large text and controls are drawn, in percent of the size that follows
// the window and the display: absent or 0 is 100. Kept on this machine only.
inline constexpr const char* UiSize = "UiSize";
// The sizes the settings offer, smallest first.
inline constexpr int kUiSizes[] = {80, 100, 125, 150};
constexpr bool isUiSize(int percent) {
    for (int s : kUiSizes)
        if (s == percent) return true;
    return false;
}

// Money and counters.
inline constexpr const char* Money = "Money";
inline constexpr const char* PlaingGame = "PlaingGame";
inline constexpr const char* Day = "Day";
inline constexpr const char* Bonus1 = "Bonus1";
inline constexpr const char* Bonus2 = "Bonus2";
inline constexpr const char* Bonus3 = "Bonus3";
inline constexpr const char* Saved = "Saved";
inline constexpr const char* Killed = "Killed";
inline constexpr const char* Last10 = "Last10";
inline constexpr const char* RandomSaved = "RandomSaved";
inline constexpr const char* DeathKilled = "DeathKilled";
inline constexpr const char* DeathTime = "DeathTime";
inline constexpr const char* DeathRecord = "DeathRecord";

// Career.
inline constexpr const char* Course = "Course";
inline constexpr const char* CourseOpened = "CourseOpened";

// Equipment levels, 1 to 3.
inline constexpr const char* Defib = "Defib";
inline constexpr const char* Blood = "Blood";
inline constexpr const char* IVL = "IVL";
inline constexpr const char* Infusion = "Infusion";
inline constexpr const char* Car = "Car";
inline constexpr const char* Vinoslivost = "Vinoslivost";
inline constexpr const char* Time = "Time";

// Drug permits, 0 or 1.
inline constexpr const char* Adrenalin = "Adrenalin";
inline constexpr const char* Atropin = "Atropin";
inline constexpr const char* Amiodaron = "Amiodaron";
inline constexpr const char* Ketotol = "Ketotol";
inline constexpr const char* Magnia = "Magnia";
inline constexpr const char* Litich = "Litich";
inline constexpr const char* Insulin = "Insulin";
inline constexpr const char* Morpine = "Morpine";
inline constexpr const char* Eufulim = "Eufulim";
inline constexpr const char* Etamzilat = "Etamzilat";
inline constexpr const char* Nitro = "Nitro";
inline constexpr const char* Glukoza = "Glukoza";
inline constexpr const char* Streptokinaza = "Streptokinaza";
inline constexpr const char* Geparin = "Geparin";
inline constexpr const char* ActivUgol = "ActivUgol";
inline constexpr const char* Emoxypin = "Emoxypin";
inline constexpr const char* Dopamin = "Dopamin";
inline constexpr const char* Acizol = "Acizol";

enum class Type { Integer, Text };

// Fields of the cloud save record, 0 to 51; 0, 11 and 45 carry no key.
inline constexpr int kRecordFields = 52;
inline constexpr int kNoRecord = -1;

// One key: its type, its first-run value and where the save record carries it.
struct Definition {
    const char* name;
    Type type;
    bool firstRun;          // written by the first-run initialisation
    std::int32_t firstInt;  // the first-run value of an integer key
    const char* firstText;  // the first-run value of a text key
    int record;             // record position, or kNoRecord
    int recordAgain;        // the second position of the counters carried twice, or kNoRecord
};

// Every key once: the first-run keys in first-run order, then the keys that
// start absent.
std::span<const Definition> table();
// nullptr when the game has no such key.
const Definition* find(std::string_view name);
// The key carried at a record position; nullptr for the reserved fields and
// positions outside the record.
const Definition* atRecord(int position);

}  // namespace ulvaro::keys
