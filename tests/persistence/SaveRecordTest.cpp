/*
 * Checks that a player's progress survives the trip from the store to one line of space-separated
 * fields and back. Most tests build a record from a store, split it into fields, replace one or
 * more by index, join them again and hand the text to apply or parse. What counts afterwards is
 * the content of the target store, the lines caught by the log sink or the reason given for a
 * refusal. Each test makes its own stores and sinks, so the tests can run in any order.
 */
#include "persistence/SaveRecord.h"

#include <gtest/gtest.h>

#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {
namespace {

using Values = std::map<std::string, PreferenceStore::Value>;

// Splits at every single space and merges nothing: "a  b" gives "a", "" and "b", a trailing space
// gives an empty last field, and empty text gives one empty field. The field tests depend on this,
// because an index must mean the same place in the record whatever the fields hold.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        out.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) return out;
        start = space + 1;
    }
}

// The exact inverse of fieldsOf: a space goes before each field but the first, so an empty last
// field comes back as a trailing space.
std::string joined(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? " " : "") + fields[i];
    return out;
}

// A store in which every record key holds a value of its own.
MemoryStore distinctStore() {
    MemoryStore store;
    for (const keys::Definition& d : keys::table()) {
        // Keys outside the record are left unset, so all() on this store lists just what a round
        // trip has to restore.
        if (d.record == keys::kNoRecord) continue;
        // Text has to be a clock here, since build writes "-" in place of other text and the round
        // trip would then not compare equal.
        if (d.type == keys::Type::Text)
            store.setString(d.name, "3:25");
        else
            store.setInt(d.name, 1000 + d.record * 7 - 200);  // some negative, all different
    }
    return store;
}

// The whole line is compared, so a moved field or a changed first-run default fails here. Fields
// 12 to 14 and 46 to 48 both read 0 0 6: these are the counters carried twice.
TEST(SaveRecord, NewPlayersRecordIsTheFiftyTwoFieldsOfTheFirstRun) {
    MemoryStore store;
    firstRunInitialisation(store);
    EXPECT_EQ(record::build(store),
              "1 1 1 1 1 0 0 0 0 5 1 1 0 0 6 1 1 1 1 1 1 1 1000000 1 1 1 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 1 -1 0 0 1 0 "
              "0 6 0 0 -");
}

TEST(SaveRecord, AppliedRecordRestoresEveryKeyAndLeavesReservedFieldsAlone) {
    const MemoryStore source = distinctStore();
    std::vector<std::string> fields = fieldsOf(record::build(source));
    ASSERT_EQ(fields.size(), 52u);
    // -99 is still a valid number, so the record is accepted; a reserved field that is no number
    // gets the record refused, as the malformed cases show.
    for (int reserved : {0, 11, 45}) {
        EXPECT_EQ(fields[static_cast<std::size_t>(reserved)], "1");
        fields[static_cast<std::size_t>(reserved)] = "-99";  // whatever they hold, nothing takes it
    }

    MemoryStore target;
    target.setInt(keys::Angar, 1);  // keys the record does not carry stay as they are
    target.setInt(keys::Mode, 2);
    CapturingSink sink;
    Log log(sink);
    ASSERT_TRUE(record::apply(joined(fields), target, log));

    // Comparing the whole map also catches a key that apply adds or drops, which checks key by key
    // would miss.
    Values expected = source.all();
    expected[keys::Angar] = 1;
    expected[keys::Mode] = 2;
    EXPECT_EQ(target.all(), expected);
    EXPECT_TRUE(sink.lines().empty());
}

// The two copies of each counter get different values to show which one wins. If the first did,
// Saved would end as 5 instead of 9.
TEST(SaveRecord, CountersCarriedTwiceKeepTheirSecondValue) {
    MemoryStore store;
    std::vector<std::string> fields = fieldsOf(record::build(store));
    fields[12] = "5", fields[46] = "9";    // Saved
    fields[13] = "4", fields[47] = "-3";   // Killed
    fields[14] = "10", fields[48] = "2";  // Last10
    CapturingSink sink;
    Log log(sink);
    ASSERT_TRUE(record::apply(joined(fields), store, log));
    EXPECT_EQ(store.getInt(keys::Saved), 9);
    EXPECT_EQ(store.getInt(keys::Killed), -3);
    EXPECT_EQ(store.getInt(keys::Last10), 2);
}

TEST(SaveRecord, DeathRecordThatCannotBeSplitBackIsWrittenAsNoRecord) {
    // An absent text is an empty last field, and that reads back as empty.
    MemoryStore older;
    older.setInt(keys::Day, 3);
    const std::string text = record::build(older);
    EXPECT_EQ(text.back(), ' ');
    MemoryStore restored;
    // Set beforehand, so the empty text read below proves that apply overwrote the old record and
    // did not just skip the field.
    restored.setString(keys::DeathRecord, "1:00");
    CapturingSink sink;
    Log log(sink);
    ASSERT_TRUE(record::apply(text, restored, log));
    EXPECT_EQ(restored.getString(keys::DeathRecord), "");
    EXPECT_EQ(restored.getInt(keys::Day), 3);

    // A text with a space would make 53 fields: "-" is written instead.
    MemoryStore spaced;
    spaced.setString(keys::DeathRecord, "1 05");
    const std::vector<std::string> fields = fieldsOf(record::build(spaced));
    ASSERT_EQ(fields.size(), 52u);
    EXPECT_EQ(fields[51], "-");
}

// The death-mode record is the call clock's text, a few characters; a record
// is never built with anything else there.
TEST(SaveRecord, TheDeathRecordIsAClockText) {
    // The shape is checked, not the time: "-01:60" passes although its seconds reach 60. Ten
    // digits before the colon pass and eleven do not, and exactly two must follow it.
    for (const char* ok : {"", "-", "02:05", "2:41", "-01:60", "1439:59", "12345:01", "2147483647:00"})
        EXPECT_TRUE(record::isDeathRecord(ok)) << ok;
    for (const char* bad :
         {"--", "02:5", "02:055", ":05", "12345678901:00", "0a:00", "02-05", "02:05 ", "1 05", "old"})
        EXPECT_FALSE(record::isDeathRecord(bad)) << bad;
    MemoryStore store;
    store.setString(keys::DeathRecord, std::string(17000, '9'));
    EXPECT_EQ(fieldsOf(record::build(store))[51], "-");

    // A record past 99 minutes and past 9999 goes to the cloud and comes back whole.
    for (const char* clock : {"100:00", "12345:01"}) {
        // Both directions are exercised, as a length limit made for "02:05" in either build or
        // apply would lose these clocks.
        MemoryStore played, loaded;
        played.setString(keys::DeathRecord, clock);
        NullSink sink;
        Log log(sink);
        ASSERT_TRUE(record::apply(record::build(played), loaded, log)) << clock;
        EXPECT_EQ(loaded.getString(keys::DeathRecord), clock);
    }
}

// A record is taken whole or not at all. Fields before the bad one must not reach the store
// either, or the player would be left with a mix of two saves.
TEST(SaveRecord, MalformedRecordIsRefusedWholeAndTheStoreUntouched) {
    MemoryStore first;
    firstRunInitialisation(first);
    const std::vector<std::string> good = fieldsOf(record::build(distinctStore()));

    auto with = [&](std::size_t field, const std::string& value) {
        std::vector<std::string> f = good;
        f[field] = value;
        return joined(f);
    };
    std::vector<std::string> shorter(good.begin(), good.end() - 1);
    std::vector<std::string> longer = good;
    longer.push_back("x");

    // Each case spoils one thing in a good record. Several are forms that lenient number parsing
    // would let through, such as "+5", "1\t" or the 5 cut out of "1.5". Line ends are forgiven
    // only at the very end of the record, so "40\n" in field 41 is refused, and "\n " fails
    // because its space starts a 53rd field.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"51 fields", joined(shorter)},
        {"53 fields", joined(longer)},
        {"a death record with a space", joined(good) + " 05"},
        {"empty record", ""},
        {"not a number", with(9, "abc")},
        {"a fraction", with(9, "1.5")},
        {"a plus sign", with(9, "+5")},
        {"a lone minus", with(41, "-")},
        {"above the 32-bit range", with(9, "2147483648")},
        {"below the 32-bit range", with(9, "-2147483649")},
        {"a reserved field that is not a number", with(45, "x")},
        {"an empty field from two spaces", with(20, "")},
        {"a leading space", " " + joined(good)},
        {"a tab in a number", with(30, "1\t")},
        {"a line end after a number", with(41, "40\n")},
        {"a death record that is not UTF-8", with(51, "2:\xC0\xAF")},
        {"a death record of 17000 characters", with(51, std::string(17000, '9'))},
        {"a death record that is not a clock", with(51, "soon")},
        {"a death record cut inside a character", with(51, "2:4\xD0")},
        {"a line end inside the death record", with(51, "2:41\n0")},
        {"a space after the line end", joined(good) + "\n "},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that a partial write shows up under the case that caused
        // it.
        MemoryStore store = first;
        CapturingSink sink;
        Log log(sink);
        EXPECT_FALSE(record::apply(c.text, store, log)) << c.what;
        EXPECT_EQ(store.all(), first.all()) << c.what;
        ASSERT_EQ(sink.lines().size(), 1u) << c.what;
        EXPECT_EQ(sink.lines()[0].level, LogLevel::Warning) << c.what;
        EXPECT_NE(sink.lines()[0].text.find("refused"), std::string::npos) << c.what;
    }

    // The ends of the range are numbers like any other.
    MemoryStore store;
    // One step inside the limits refused above: 2147483647 is taken where 2147483648 is not.
    CapturingSink sink;
    Log log(sink);
    EXPECT_TRUE(record::apply(with(9, "-2147483648"), store, log));
    EXPECT_EQ(store.getInt(keys::Money), INT32_MIN);
    EXPECT_TRUE(record::apply(with(9, "2147483647"), store, log));
    EXPECT_EQ(store.getInt(keys::Money), INT32_MAX);
}

// A record saved by an editor ends with a line end; it is the same record.
TEST(SaveRecord, LineEndsAfterTheLastFieldAreNoPartOfIt) {
    const std::string good = record::build(distinctStore());
    for (const char* end : {"\n", "\r\n", "\n\n", "\r"}) {
        MemoryStore plain, edited;
        CapturingSink sink;
        Log log(sink);
        ASSERT_TRUE(record::apply(good, plain, log));
        EXPECT_TRUE(record::apply(good + end, edited, log)) << testing::PrintToString(end);
        EXPECT_EQ(edited.all(), plain.all());
        // The comparison above would also hold if both stores had gone wrong alike, so the value
        // itself is checked too.
        EXPECT_EQ(edited.getString(keys::DeathRecord), "3:25");
    }
}

// The reason names what is wrong, in plain text and briefly, whatever the bytes.
TEST(SaveRecord, RefusalNamesTheRealReason) {
    std::vector<std::string> good = fieldsOf(record::build(distinctStore()));
    auto with = [&](std::size_t field, const std::string& value) {
        std::vector<std::string> f = good;
        f[field] = value;
        return joined(f);
    };
    // Control and non-text bytes appear as escapes such as \x0D, and a long value is cut short
    // with dots, so 70000 sevens cannot flood the log. The carriage return in the first case is
    // followed by more text, so it is not a forgiven line end. Empty text counts as one empty
    // field, hence "1 fields".
    const std::pair<std::string, std::string> cases[] = {
        {with(51, "2:41\r\n-"), "field 51 holds a control character (\"\\x0D\")"},
        {with(51, "2:\xC0\xAF"), "field 51 is not UTF-8 text"},
        {with(9, "\xFE\n"), "field 9 \"\\xFE\\x0A\" is not a 32-bit decimal integer"},
        {with(9, std::string(70000, '7')), "field 9 \"777777777777777777777777...\" is not a 32-bit decimal integer"},
        {"", "1 fields instead of 52"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(record::parse(text, why));
        EXPECT_EQ(why, reason);
    }
}

// The day comes from field 41 and the opened course from field 44, read without applying the
// record to a store. The record of an empty store ends in an empty death record and still parses.
TEST(SaveRecord, ParseGivesTheDayAndTheCourseOpened) {
    std::vector<std::string> fields = fieldsOf(record::build(MemoryStore{}));
    fields[41] = "57";
    fields[44] = "3";
    std::string why;
    const auto rec = record::parse(joined(fields), why);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->day, 57);
    EXPECT_EQ(rec->courseOpened, 3);
}

}  // namespace
}  // namespace ulvaro
