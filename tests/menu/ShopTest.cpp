// The equipment cards, the hangar models, the course card with its exam and the drug shop.
#include <algorithm>

#include "MenuFixture.h"
#include "menu/Course.h"
#include "menu/DrugsUpdate.h"

namespace ulvaro::test {
namespace {

using Shop = MenuFixture;

// One row per equipment card. The name and a dot prefix the card's content entries, buttons and
// scene objects, so "Car" leads to "Car.Price2", "Car.Buy2F" and "Car.Level2".
struct CardOf {
    const char* name;  // component and object prefix
    const char* key;
    // True where level 3 has its own button, Buy3F; the other cards sell both levels through
    // Buy2F.
    bool threeLevel;
};
const CardOf kCards[] = {{"IVL", keys::IVL, true},          {"Infusion", keys::Infusion, true},
                         {"BloodStop", keys::Blood, true},  {"Car", keys::Car, true},
                         {"Defibrill", keys::Defib, true},  {"TimeS", keys::Time, false},
                         {"Vinoslivost", keys::Vinoslivost, false}};

// Starts each card one level below the target and presses its button twice, first with the money
// one short and then with the exact price, so both sides of the limit are covered.
TEST_F(Shop, APurchaseNeedsThePriceAndLandsTheLevelAndTheMoneyInOneBatch) {
    for (const CardOf& card : kCards) {
        for (int level : {2, 3}) {
            SCOPED_TRACE(std::string(card.name) + " level " + std::to_string(level));
            store.deleteAll();
            returningPlayer();
            // Written after the player's setup and before build(), because the card takes its look
            // from the level stored when the scene is built.
            store.setInt(card.key, level - 1);
            build();
            const std::string p = std::string(card.name) + ".";
            const int price = content.integer(p + "Price" + std::to_string(level)).value();
            const std::string button = p + (card.threeLevel && level == 3 ? "Buy3F" : "Buy2F");
            const auto sound = at("BuySound").rises();

            // The bases are taken after the build, so whatever the setup wrote or saved does not
            // count. The direct setInt() calls below must not add a batch either, because the size
            // is compared after one.
            const std::size_t batches = store.batches.size();
            const int saves = store.saves;

            store.setInt(keys::Money, price - 1);
            press(button);
            EXPECT_EQ(store.getInt(card.key), level - 1);
            EXPECT_EQ(store.getInt(keys::Money), price - 1);
            EXPECT_EQ(store.batches.size(), batches);
            EXPECT_EQ(at("BuySound").rises(), sound);

            store.setInt(keys::Money, price);
            press(button);
            EXPECT_EQ(store.getInt(card.key), level);
            EXPECT_EQ(store.getInt(keys::Money), 0);
            ASSERT_EQ(store.batches.size(), batches + 1);
            // The store is expected to list a batch's keys in sorted order, and whether Money
            // comes first depends on the text of the card's key, so the expected pair is sorted
            // too.
            std::vector<std::string> both{card.key, keys::Money};
            std::sort(both.begin(), both.end());
            EXPECT_EQ(store.batches.back(), both);
            EXPECT_EQ(store.saves, saves + 1);
            EXPECT_EQ(at("BuySound").rises(), sound + 1);
        }
    }
}

TEST_F(Shop, ThreeLevelCardsShowTheStoredLevel) {
    struct Row {
        int level;
        std::array<bool, 8> shown;  // Buy2 Kuplenno2 Before3 Buy3 Kuplenno3 Level1 Level2 Level3
        std::array<bool, 3> tinted;
    };
    // As the level goes 1, 2, 3, the place of the third level passes from Before3 to Buy3 to
    // Kuplenno3. Level 2, for instance, shows Kuplenno2, Buy3 and Level2 and tints the first two
    // icons.
    const Row rows[] = {
        {1, {true, false, true, false, false, true, false, false}, {true, false, false}},
        {2, {false, true, false, true, false, false, true, false}, {true, true, false}},
        {3, {false, true, false, false, true, false, false, true}, {true, true, true}},
    };
    const char* parts[] = {"Buy2", "Kuplenno2", "Before3", "Buy3", "Kuplenno3", "Level1", "Level2", "Level3"};
    for (const CardOf& card : kCards) {
        if (!card.threeLevel) continue;
        const std::string p = std::string(card.name) + ".";
        for (const Row& row : rows) {
            SCOPED_TRACE(p + std::to_string(row.level));
            store.deleteAll();
            returningPlayer();
            store.setInt(card.key, row.level);
            build();
            for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(shown(p + parts[i]), row.shown[i]) << parts[i];
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(at(p + "Icon" + std::to_string(i + 1)).color == kOwnedTint, row.tinted[i]) << i;
        }
        // Outside 1 to 3 only the first picture is tinted and the card keeps its scene state.
        for (int odd : {0, 4}) {
            store.deleteAll();
            returningPlayer();
            store.setInt(card.key, odd);
            build();
            EXPECT_EQ(at(p + "Icon1").color, kOwnedTint);
            EXPECT_NE(at(p + "Icon2").color, kOwnedTint);
            // In the scene state all eight parts are hidden, so a card that ignores the level
            // leaves none of them on display.
            for (const char* part : parts) EXPECT_FALSE(shown(p + part)) << part;
        }
    }
}

TEST_F(Shop, NextLevelCardsShowTheStoredLevelAndStopAtThree) {
    struct Row {
        int level;
        std::array<bool, 5> shown;  // Vinosliv2 Vinosliv3 PriceO2 PriceO3 Buy
    };
    // The price shown is that of the next level: level 1 shows PriceO2, level 2 shows PriceO3, and
    // level 3 hides Buy with both prices. Level 7 is out of range: Buy stays, but no price or
    // picture shows.
    const Row rows[] = {{1, {false, false, true, false, true}},
                        {2, {true, false, false, true, true}},
                        {3, {true, true, false, false, false}},
                        {7, {false, false, false, false, true}}};
    const char* parts[] = {"Vinosliv2", "Vinosliv3", "PriceO2", "PriceO3", "Buy"};
    for (const CardOf& card : kCards) {
        if (card.threeLevel) continue;
        const std::string p = std::string(card.name) + ".";
        for (const Row& row : rows) {
            SCOPED_TRACE(p + std::to_string(row.level));
            store.deleteAll();
            returningPlayer();
            store.setInt(card.key, row.level);
            build();
            for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(shown(p + parts[i]), row.shown[i]) << parts[i];
            if (row.level == 3 || row.level == 7) {
                store.setInt(keys::Money, 100000);
                press(p + "Buy2F");
                EXPECT_EQ(store.getInt(card.key), row.level);
                EXPECT_EQ(store.getInt(keys::Money), 100000);
            }
        }
    }
}

// A purchase changes the store at once, while the hangar models follow on their own timer. Running
// to just before each tick and then onto it pins the time down.
TEST_F(Shop, TheHangarShowsABoughtDefibrillatorAtItsNextTick) {
    returningPlayer();
    build();
    EXPECT_TRUE(shown("Defib1"));
    EXPECT_TRUE(shown("Car1"));
    store.setInt(keys::Money, 10000);
    press("Defibrill.Buy2F");
    press("Car.Buy2F");
    // Two car levels are bought before the first tick, so the hangar goes from Car1 straight to
    // Car3.
    press("Car.Buy3F");
    run(0.95);
    EXPECT_TRUE(shown("Defib1"));
    run(0.05);  // the first tick after 1 s
    EXPECT_FALSE(shown("Defib1"));
    EXPECT_TRUE(shown("Defib2"));
    EXPECT_FALSE(shown("Defib3"));
    EXPECT_TRUE(shown("Car3"));
    EXPECT_FALSE(shown("Car1"));
    EXPECT_FALSE(shown("Car2"));
    press("Defibrill.Buy3F");
    // The last tick was at 1 s, so this stops at 2.45 s, just short of the one at 2.5 s.
    run(1.45);
    EXPECT_TRUE(shown("Defib2"));
    run(0.05);  // every 1.5 s after that
    EXPECT_TRUE(shown("Defib3"));
}

TEST_F(Shop, TheCourseCardForEachCareerState) {
    struct Row {
        // The level whose exam is passed and the level that is bought; a course of -1 means that
        // not even the basic exam is passed.
        int course, opened;
        bool exam;        // Exam and exambutton
        int levelLabel;   // shown LevelN, 0 for none
        bool all;         // VseCpirce
    };
    // A bought course that is not passed yet shows its exam, as in {2, 3}. With both equal the
    // next course is offered, so {4, 4} shows Level5. A passed level 5 ends the career whatever is
    // opened, which {5, 2} checks.
    const Row rows[] = {{-1, 0, true, 0, false}, {0, 0, false, 1, false}, {2, 3, true, 0, false},
                        {4, 4, false, 5, false}, {5, 5, false, 0, true},  {5, 2, false, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.course) + "," + std::to_string(row.opened));
        store.deleteAll();
        returningPlayer();
        store.setInt(keys::Course, row.course);
        store.setInt(keys::CourseOpened, row.opened);
        build();
        EXPECT_EQ(shown("Exam"), row.exam);
        EXPECT_EQ(shown("exambutton"), row.exam);
        EXPECT_EQ(shown("VseCpirce"), row.all);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(shown("Level" + std::to_string(n)), n == row.levelLabel) << n;
        for (int n = 0; n <= 5; ++n) {
            const std::string i = std::to_string(n);
            // The course and exam objects mark the opened level alone, while courseA adds up: with
            // opened at 3, course3 and exam3 show along with courseA0 to courseA3.
            EXPECT_EQ(shown("course" + i), n == row.opened) << n;
            EXPECT_EQ(shown("courseA" + i), n <= row.opened) << n;
            EXPECT_EQ(shown("exam" + i), n == row.opened) << n;
        }
    }
}

// PassExam sets Course to the value of CourseOpened, so 2 becomes 3 in the second row, and the
// card then offers the level above, here Level4.
TEST_F(Shop, PassingAnExamCopiesTheBoughtCourse) {
    for (auto [course, opened, label] : {std::array<int, 3>{-1, 0, 1}, {2, 3, 4}}) {
        store.deleteAll();
        returningPlayer();
        store.setInt(keys::Course, course);
        store.setInt(keys::CourseOpened, opened);
        build();
        const int money = store.getInt(keys::Money);
        press("PassExam");
        EXPECT_EQ(store.getInt(keys::Course), opened);
        EXPECT_EQ(store.getInt(keys::Money), money);
        EXPECT_TRUE(shown("Level" + std::to_string(label)));
        EXPECT_FALSE(shown("exambutton"));
    }
}

TEST_F(Shop, BuyingACourseOpensItsExam) {
    returningPlayer();
    // With the basic exam passed and only level 0 opened, the card is in the state that offers
    // course 1.
    store.setInt(keys::Course, 0);
    build();
    const int price = content.integer("Course.Price1").value();
    store.setInt(keys::Money, price);
    press("Buy1F");
    EXPECT_EQ(store.getInt(keys::CourseOpened), 1);
    EXPECT_EQ(store.getInt(keys::Money), 0);
    EXPECT_EQ(store.batches.back(), (std::vector<std::string>{keys::CourseOpened, keys::Money}));
    EXPECT_TRUE(shown("exambutton"));
    EXPECT_TRUE(shown("exam1"));
    EXPECT_EQ(scene->examPanel->level(), 1);
}

TEST_F(Shop, TheExamPassesOnlyWhenEveryQuestionIsAnsweredRight) {
    returningPlayer();
    build();  // a new player: the basic exam is open
    ExamPanel& exam = *scene->examPanel;
    const auto& questions = exam.questions();
    ASSERT_GE(questions.size(), 3u);
    EXPECT_EQ(at("ExamQuestion").text, questions[0].question);
    EXPECT_EQ(at("ExamAnswer1").text, questions[0].answers[0]);

    // A wrong answer explains the right one and starts the exam again.
    press("AnswerExam", questions[0].right);
    EXPECT_EQ(exam.questionIndex(), 1u);
    // Answers are numbered from 1 and a question has at least two, so one of 1 and 2 is a wrong
    // choice that exists.
    const int wrong = questions[1].right == 1 ? 2 : 1;
    press("AnswerExam", wrong);
    EXPECT_TRUE(shown("ExamWrong"));
    EXPECT_EQ(at("ExamWhy").text, questions[1].why);
    EXPECT_EQ(exam.questionIndex(), 0u);
    EXPECT_EQ(store.getInt(keys::Course), -1);

    for (std::size_t i = 0; i < questions.size(); ++i) {
        // Checked before every answer, the last included, so the course can change only with the
        // final right answer.
        EXPECT_EQ(store.getInt(keys::Course), -1);
        press("AnswerExam", questions[i].right);
    }
    EXPECT_FALSE(shown("ExamWrong"));
    EXPECT_EQ(store.getInt(keys::Course), 0);
    EXPECT_TRUE(shown("Level1"));
    // No exam is open now: answers change nothing.
    store.setInt(keys::Course, 0);
    press("AnswerExam", questions[0].right);
    EXPECT_EQ(exam.questionIndex(), 0u);
}

TEST_F(Shop, EveryExamHasSoundQuestionsInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        Content c;
        ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, language, c).has_value());
        for (int level = 0; level <= 5; ++level) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(level));
            const auto questions = examOf(c, level);
            // The fallback of -1 can never equal a size, so a missing Questions entry fails the
            // test.
            EXPECT_EQ(static_cast<int>(questions.size()), c.integerOr("Exam" + std::to_string(level) + ".Questions", -1));
            EXPECT_GE(questions.size(), 3u);
            for (const ExamQuestion& q : questions) EXPECT_GE(q.answers.size(), 2u);
        }
    }
}

TEST_F(Shop, TheDrugShopOffersTheDrugsOfTheBoughtCourse) {
    // How many drugs each bought course offers, in the shop's order of levels.
    const std::pair<int, std::size_t> offered[] = {{-1, 0}, {0, 2}, {1, 5}, {2, 8}, {3, 10}, {4, 14}, {5, 14}, {6, 0}};
    for (auto [opened, count] : offered) {
        SCOPED_TRACE(opened);
        store.deleteAll();
        returningPlayer();
        store.setInt(keys::CourseOpened, opened);
        build();
        std::size_t seen = 0;
        for (const DrugsUpdate::Drug& d : DrugsUpdate::kDrugs) {
            // Despite its name, this object being shown is what counts as the drug being on offer.
            const bool on = shown(std::string("NotAvailable") + d.key);
            // Values outside 0 to 5 offer nothing, which the rows for -1 and 6 check; inside, a
            // drug is offered from its own course upwards.
            EXPECT_EQ(on, opened >= 0 && opened <= 5 && d.course <= opened) << d.key;
            seen += on ? 1 : 0;
        }
        EXPECT_EQ(seen, count);
    }
    store.deleteAll();
    returningPlayer();
    build();
    EXPECT_TRUE(shown("NotAvailableMagnia"));
    EXPECT_TRUE(shown("NotAvailableDopamin"));
    EXPECT_FALSE(shown("NotAvailableNitro"));
    // A course bought meanwhile shows its drugs within a second, and they stay.
    store.setInt(keys::CourseOpened, 1);
    run(1);
    // These three are what course 1 adds: two drugs are offered at level 0 and five at level 1.
    for (const char* d : {"Nitro", "Geparin", "Streptokinaza"}) EXPECT_TRUE(shown(std::string("NotAvailable") + d));
    store.setInt(keys::CourseOpened, 0);
    run(1);
    EXPECT_TRUE(shown("NotAvailableNitro"));
}

// All permits are bought one after another in a single scene. Before each, the money is set to one
// below the price, which must be refused, and then to the exact price.
TEST_F(Shop, ABoughtPermitIsMarkedAndCostsItsPrice) {
    returningPlayer();
    build();
    for (const DrugsUpdate::Drug& d : DrugsUpdate::kDrugs) {
        SCOPED_TRACE(d.key);
        const int price = content.integer(std::string("DrugsUpdate.Price") + d.key).value();
        store.setInt(keys::Money, price - 1);
        press(std::string("Buy") + d.key);
        EXPECT_EQ(store.getInt(d.key), 0);
        EXPECT_FALSE(shown(std::string("Kuplenno") + d.key));
        store.setInt(keys::Money, price);
        press(std::string("Buy") + d.key);
        EXPECT_EQ(store.getInt(d.key), 1);
        EXPECT_EQ(store.getInt(keys::Money), 0);
        EXPECT_TRUE(shown(std::string("Kuplenno") + d.key));
    }
    EXPECT_EQ(store.saves, static_cast<int>(DrugsUpdate::kCount));
}

// A disk that fails at the purchase: the money stays, the goods are not
// given, no purchase sound plays, and the store tells that it stopped (the
// program shows it at once). Every later purchase takes nothing either.
TEST_F(Shop, APurchaseThatDoesNotLandTakesNoMoneyAndGivesNothing) {
    const struct {
        const char* button;
        const char* mark;  // shown once bought
    } buys[] = {
        {"IVL.Buy2F", "IVL.Kuplenno2"},
        {"Vinoslivost.Buy2F", "Vinoslivost.Vinosliv2"},
        {"Buy1F", "courseA1"},
        {"BuyMagnia", "KuplennoMagnia"},
    };
    for (const auto& b : buys) {
        SCOPED_TRACE(b.button);
        // A new store also clears the failure armed for the row before and the stopped state it
        // left.
        store = FaultyStore{};
        returningPlayer();
        store.setInt(keys::Money, 100000);
        build();
        const auto before = store.all();
        const auto sound = at("BuySound").rises();
        // The next write is the one that fails. It is armed only after the build, so that the
        // player's data and the money land first.
        store.failWrite = store.writes + 1;
        press(b.button);
        // The whole contents are compared, so a level written without its money, or the reverse,
        // would show up too.
        EXPECT_EQ(store.all(), before);
        EXPECT_FALSE(store.ok());
        EXPECT_EQ(at("BuySound").rises(), sound);
        EXPECT_FALSE(shown(b.mark));
        press(b.button);
        EXPECT_EQ(store.all(), before);
        EXPECT_EQ(at("BuySound").rises(), sound);
    }
}

}  // namespace
}  // namespace ulvaro::test
