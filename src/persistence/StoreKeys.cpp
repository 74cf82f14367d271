/*
 * Holds one compile-time table with a row for each store key and answers lookups by name or by
 * save record position. Small builder functions fill in the fields that a kind of row shares, so a
 * row states only what differs. From the table, byRecord derives the reverse index that atRecord
 * reads, so a position is written in one place only. All of it is constant data, so the pointers
 * handed out stay valid for the whole run.
 */
#include "persistence/StoreKeys.h"

#include <array>

namespace ulvaro::keys {

namespace {

constexpr Definition integer(const char* name, std::int32_t first, int record, int again = kNoRecord) {
    return Definition{name, Type::Integer, true, first, "", record, again};
}
constexpr Definition text(const char* name, const char* first, int record) {
    return Definition{name, Type::Text, true, 0, first, record, kNoRecord};
}
// Keys the first run leaves absent; the save record does not carry them.
constexpr Definition marker(const char* name) {
    return Definition{name, Type::Integer, false, 0, "", kNoRecord, kNoRecord};
}
// A text the first run leaves absent; the save record does not carry it.
constexpr Definition setting(const char* name) {
    return Definition{name, Type::Text, false, 0, "", kNoRecord, kNoRecord};
}

// Row order is independent of the record position: DeathRecord at 51 comes before DeathTime at 22.
// Being constexpr, the table is ready before dynamic initialisation, when the file-level constants
// of SaveRecord.cpp call find.
constexpr std::array kTable = {
    integer(Music, 1, 1),
    integer(Shake, 1, 2),
    integer(Pulse, 1, 3),
    integer(Sound, 1, 4),
    integer(Bonus1, 0, 5),
    integer(Bonus2, 0, 6),
    integer(Bonus3, 0, 7),
    integer(PlaingGame, 0, 8),
    integer(Money, 5, 9),
    integer(GameEverPlayed, 1, 10),
    integer(Saved, 0, 12, 46),
    integer(Killed, 0, 13, 47),
    integer(Last10, 6, 14, 48),
    integer(Defib, 1, 15),
    integer(Blood, 1, 16),
    integer(IVL, 1, 17),
    integer(Infusion, 1, 18),
    integer(Car, 1, 19),
    integer(Vinoslivost, 1, 20),
    integer(Time, 1, 21),
    integer(DeathKilled, 0, 49),
    text(DeathRecord, "-", 51),
    integer(DeathTime, 1000000, 22),  // no record yet
    integer(RandomSaved, 0, 50),
    integer(Adrenalin, 1, 23),
    integer(Atropin, 1, 24),
    integer(Amiodaron, 1, 25),
    integer(Magnia, 0, 26),
    integer(Litich, 0, 27),
    integer(Insulin, 0, 28),
    integer(Ketotol, 1, 29),
    integer(Morpine, 0, 30),
    integer(Eufulim, 0, 31),
    integer(Etamzilat, 0, 32),
    integer(Nitro, 0, 33),
    integer(Glukoza, 0, 34),
    integer(Streptokinaza, 0, 35),
    integer(Geparin, 0, 36),
    integer(ActivUgol, 0, 37),
    integer(Emoxypin, 0, 38),
    integer(Dopamin, 0, 39),
    integer(Acizol, 0, 40),
    integer(Day, 1, 41),
    integer(Course, -1, 42),
    integer(TutorialPanel, 0, 43),
    integer(CourseOpened, 0, 44),
    marker(Angar),
    marker(Mode),
    marker(Career),
    marker(Death),
    setting(Language),
    setting(TraceLines),
    marker(HistoryKeep),
    marker(UiSize),
};

// Positions no row claims stay null, which is how 0, 11 and 45 come out as reserved. Two rows
// claiming one position would still compile, the later row winning, so keep positions distinct by
// hand.
constexpr std::array<const Definition*, kRecordFields> byRecord() {
    std::array<const Definition*, kRecordFields> out{};
    for (const Definition& d : kTable) {
        if (d.record != kNoRecord) out[static_cast<std::size_t>(d.record)] = &d;
        // Saved, for instance, fills slots 12 and 46 with the same pointer.
        if (d.recordAgain != kNoRecord) out[static_cast<std::size_t>(d.recordAgain)] = &d;
    }
    return out;
}

constexpr std::array<const Definition*, kRecordFields> kByRecord = byRecord();

}  // namespace

std::span<const Definition> table() { return kTable; }

const Definition* find(std::string_view name) {
    for (const Definition& d : kTable)
        if (name == d.name) return &d;
    return nullptr;
}

const Definition* atRecord(int position) {
    if (position < 0 || position >= kRecordFields) return nullptr;
    return kByRecord[static_cast<std::size_t>(position)];
}

}  // namespace ulvaro::keys
