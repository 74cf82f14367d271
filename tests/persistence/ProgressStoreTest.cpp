/*
 * Checks how a player's stored values are created, completed, wiped and laid out, mostly by
 * comparing a store's whole contents with an expected map. The hand-written newPlayer map is the
 * common yardstick for a first run, for the older-store step on a fresh store and for a reset
 * followed by another first run. Comparing whole maps makes an extra key fail just as a missing
 * one does. The last test walks the key table instead and ties its keys to positions in the save
 * record.
 */
#include "persistence/ProgressStore.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

using Values = std::map<std::string, PreferenceStore::Value>;

// A new player's store, written out by hand as the game defines it.
Values newPlayer() {
    // Kept apart from keys::table(), so a wrong table entry cannot change both sides of a
    // comparison. The result has 46 keys: 17 ones, 24 zeros and the five set singly.
    Values v;
    for (const char* k : {"Music", "Shake", "Pulse", "Sound", "GameEverPlayed", "Defib", "Blood", "IVL", "Infusion",
                          "Car", "Vinoslivost", "Time", "Adrenalin", "Atropin", "Amiodaron", "Ketotol", "Day"})
        v[k] = 1;
    for (const char* k : {"Bonus1", "Bonus2", "Bonus3", "PlaingGame", "Saved", "Killed", "DeathKilled",
                          "RandomSaved", "Magnia", "Litich", "Insulin", "Morpine", "Eufulim", "Etamzilat", "Nitro",
                          "Glukoza", "Streptokinaza", "Geparin", "ActivUgol", "Emoxypin", "Dopamin", "Acizol",
                          "TutorialPanel", "CourseOpened"})
        v[k] = 0;
    v["Money"] = 5;
    v["Course"] = -1;
    v["Last10"] = 6;
    v["DeathTime"] = 1000000;
    v["DeathRecord"] = std::string("-");
    return v;
}

TEST(ProgressStore, FirstRunWritesExactlyTheNewPlayersValues) {
    MemoryStore store;
    firstRunInitialisation(store);
    EXPECT_EQ(store.all(), newPlayer());
    EXPECT_EQ(store.getInt("Money"), 5);
    EXPECT_EQ(store.getInt("Course"), -1);
    EXPECT_EQ(store.getString("DeathRecord"), "-");
    for (const char* absent : {"Angar", "Mode", "Career", "Death", "Language"}) EXPECT_FALSE(store.hasKey(absent)) << absent;

    // The same through the real store, in one transaction.
    test::TempDir dir;
    SqliteStore file(dir / "progress.db");
    firstRunInitialisation(file);
    EXPECT_TRUE(file.ok());
    EXPECT_EQ(file.all(), newPlayer());
}

TEST(ProgressStore, OlderStoreStepCompletesOnlyStoresWithoutSaved) {
    MemoryStore older;
    older.setInt("GameEverPlayed", 1);
    older.setInt("Money", 42);
    olderStoreStep(older);
    // The step adds just these three counters and keeps Money at 42; the other first-run keys stay
    // absent.
    EXPECT_EQ(older.all(), (Values{{"GameEverPlayed", 1}, {"Money", 42}, {"Saved", 0}, {"Killed", 0}, {"Last10", 6}}));

    MemoryStore current;
    current.setInt("GameEverPlayed", 1);
    // The presence of Saved decides, not its value: this store lacks Killed and Last10 too, yet
    // gets neither.
    current.setInt("Saved", 3);
    olderStoreStep(current);
    EXPECT_EQ(current.all(), (Values{{"GameEverPlayed", 1}, {"Saved", 3}}));

    MemoryStore fresh;
    firstRunInitialisation(fresh);
    olderStoreStep(fresh);
    EXPECT_EQ(fresh.all(), newPlayer());
}

TEST(ProgressStore, ResetThenFirstRunIsANewPlayerAgain) {
    MemoryStore store;
    firstRunInitialisation(store);
    store.setInt("Money", 999);
    store.setInt("Course", 3);
    for (const char* marker : {"Angar", "Mode", "Career", "Death"}) store.setInt(marker, 1);
    store.setInt("HangarEngine", 2);  // keys the game does not define go too

    resetStore(store);
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(store.hasKey("GameEverPlayed"));
    firstRunInitialisation(store);
    EXPECT_EQ(store.all(), newPlayer());
}

TEST(StoreKeys, EveryRecordPositionCarriesExactlyOneKey) {
    std::map<int, std::vector<std::string>> carried;
    std::set<std::string> names;
    for (const keys::Definition& d : keys::table()) {
        EXPECT_TRUE(names.insert(d.name).second) << d.name << " defined twice";
        // Compares addresses: find must hand back the table's own entry, not a copy.
        EXPECT_EQ(keys::find(d.name), &d);
        // A key may hold a second position in recordAgain. Both are collected, so two keys
        // claiming one position show up as a size of 2.
        for (int pos : {d.record, d.recordAgain})
            if (pos != keys::kNoRecord) carried[pos].push_back(d.name);
        // Only keys the first run writes are carried by the record.
        EXPECT_EQ(d.firstRun, d.record != keys::kNoRecord) << d.name;
    }
    for (int pos = 0; pos < keys::kRecordFields; ++pos) {
        const bool reserved = pos == 0 || pos == 11 || pos == 45;
        // Indexing the map creates an empty list for a position no key claims, so reserved ones
        // read as size 0. The other 49 of the 52 are the 46 first-run keys plus second places for
        // Saved, Killed and Last10.
        EXPECT_EQ(carried[pos].size(), reserved ? 0u : 1u) << "position " << pos;
        const keys::Definition* d = keys::atRecord(pos);
        EXPECT_EQ(d == nullptr, reserved) << "position " << pos;
        if (d) {
            EXPECT_EQ(carried[pos].front(), d->name);
        }
    }
    const std::pair<int, const char*> twice[] = {{12, "Saved"}, {46, "Saved"}, {13, "Killed"},
                                                 {47, "Killed"}, {14, "Last10"}, {48, "Last10"}};
    for (auto [pos, name] : twice) EXPECT_STREQ(keys::atRecord(pos)->name, name);
    // The valid range is 0 to kRecordFields - 1; outside it, as for an unknown name, the lookup
    // gives null and the caller must test for it.
    EXPECT_EQ(keys::atRecord(-1), nullptr);
    EXPECT_EQ(keys::atRecord(keys::kRecordFields), nullptr);
    EXPECT_EQ(keys::find("Nope"), nullptr);
    EXPECT_EQ(keys::find("DeathRecord")->type, keys::Type::Text);
}

}  // namespace
}  // namespace ulvaro
