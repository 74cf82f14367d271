// The debrief of kept calls: the same patient played by the protocol player
// is the call `batch --policy protocol` plays for that seed and progress;
// and what harmed the patient, the critical actions and the first
// difference read from the rules' own state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Batch.h"
#include "app/Json.h"
#include "flow/Debrief.h"
#include "platform/Content.h"
#include "platform/TestTempDir.h"
#include "reliability/SimRun.h"
#include "support/PlayerScript.h"

namespace ulvaro {
namespace {

using test::Json;
using test::runSim;

const char* const kModes[] = {"career", "death", "random"};

// A player's call: resumed, a dozen or so treatments, speeds, the decision
// and the diagnosis at rising moments, and back to base.
std::string scriptOf(int n) {
    static const char* const pool[] = {"Push", "Charge", "Release", "Breath", "show Adrenalin", "show Amiodaron",
                                       "show Nitro", "show StopBleeding", "StartInfuison", "OxyBreath", "AutoBreath",
                                       "show Streptokinaza", "Speed", "ChooseHome", "ChooseHospital", "ChooseState 2",
                                       "ChooseState 20", "Diagnos", "FinalResult"};
    return test::playerScript(n, {pool, 8 + n % 15, 0.2, 3.0, 60});
}

// Fifty kept calls across the modes, each debriefed: its protocol part is
// the call the protocol batch plays on a copy of the progress the call
// started from, with the seed of its first call.
TEST(SimDebrief, TheProtocolPartIsTheProtocolBatchOfThatSeedAndProgress) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    std::set<std::string> outcomes, causes;
    int differences = 0;
    std::uint64_t batchSeed = 300;
    for (int n = 0; n < 50; ++n, ++batchSeed) {
        SCOPED_TRACE(n);
        const char* mode = kModes[n % 3];
        // `call --seed` takes seeds below 2^63.
        while (sim::callSeed(batchSeed, 0) >> 63) ++batchSeed;
        const auto before = dir / ("before" + std::to_string(n) + ".db");
        if (std::filesystem::exists(store)) std::filesystem::copy_file(store, before);
        const auto script = dir / "call.txt";
        std::ofstream(script) << scriptOf(n);
        const auto call = runSim({"call", "--mode", mode, "--seed", std::to_string(sim::callSeed(batchSeed, 0)),
                                  "--script", script.string(), "--store", store.string(), "--max-seconds", "300"},
                                 dir.path());
        ASSERT_EQ(call.status, 0) << call.err;

        const auto shown = runSim({"debrief", "--store", store.string(), "--call", std::to_string(n + 1)}, dir.path());
        ASSERT_EQ(shown.status, 0) << shown.err;
        const Json d = Json::parse(shown.out);
        // Yours is the call as kept (its row stands as the call was when it was paid).
        const auto listed = runSim({"history", "--store", store.string()}, dir.path());
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(d["yours"]["outcome"].str(), Json::parse(listed.out)["calls"][0]["outcome"].str());

        // A new player's first call finds no file: the batch makes the same new player's.
        const auto batch = runSim({"batch", "--mode", mode, "--count", "1", "--seed", std::to_string(batchSeed),
                                   "--policy", "protocol", "--store", before.string()},
                                  dir.path());
        ASSERT_EQ(batch.status, 0) << batch.err;
        const Json b = Json::parse(batch.out);
        const Json& protocol = d["protocol"];
        EXPECT_EQ(b["outcomes"][protocol["outcome"].str()].num(), 1) << batch.out << "\n" << shown.out;
        EXPECT_EQ(b["game_seconds"].num(), protocol["game_seconds"].num());
        EXPECT_EQ(b["money_end"].num(), protocol["money_after"].num());
        outcomes.insert(protocol["outcome"].str() + " " + d["yours"]["outcome"].str());
        if (d["cause"]["yours"].has("key")) causes.insert(d["cause"]["yours"]["key"].str());
        differences += d["first_difference"].has("t");
    }
    EXPECT_GE(outcomes.size(), 4u) << "the calls ended in too few ways to show much";
    EXPECT_GE(causes.size(), 2u);
    EXPECT_GE(differences, 25);
}

// A pulmonary embolism (random mode, seed 42) shocked at 36 s while the
// heart still beat: the debrief names the shock as what killed, ticks the
// hospital, misses the shock that would end the fibrillation and the name,
// and shows the protocol player dissolving the embolism from the start.
TEST(SimDebrief, NamesTheShockIntoABeatingHeartAndTheMissedActions) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    std::ofstream(dir / "call.txt")
        << "0.4 unPause\n5 Charge\n36 Release\n40 ChooseHospital\n45 Speed\n100 FinalResult\n100.5 ToFinalResult\n"
           "101 ToMenu\n";
    ASSERT_EQ(runSim({"call", "--mode", "random", "--seed", "42", "--script", (dir / "call.txt").string(), "--store",
                      store.string()},
                     dir.path())
                  .status,
              0);
    const auto shown = runSim({"debrief", "--store", store.string(), "--call", "1"}, dir.path());
    ASSERT_EQ(shown.status, 0) << shown.err;
    const Json d = Json::parse(shown.out);
    EXPECT_EQ(d["yours"]["outcome"].str(), "died");
    EXPECT_EQ(d["yours"]["conditions"].str(), "TELA");
    EXPECT_EQ(d["cause"]["yours"]["key"].str(), "cause.ShockIntoBeatingHeart");
    EXPECT_GE(d["cause"]["yours"]["t"].num(), 35.5);
    EXPECT_LT(d["cause"]["yours"]["t"].num(), 37);
    const Json& score = d["score"]["yours"];
    ASSERT_EQ(score.size(), 3u) << shown.out;
    EXPECT_EQ(score[0]["control"].str(), "ChooseState 20");
    EXPECT_FALSE(score[0]["done"].yes());
    EXPECT_EQ(score[1]["key"].str(), "score.Defibrillated");
    EXPECT_FALSE(score[1]["done"].yes());
    EXPECT_EQ(score[2]["key"].str(), "score.Hospital");
    EXPECT_TRUE(score[2]["done"].yes());
    EXPECT_NEAR(score[2]["t"].num(), 39.6, 0.1);

    EXPECT_EQ(d["protocol"]["outcome"].str(), "hospital");
    EXPECT_EQ(d["cause"]["protocol"].type, Json::Type::Null);
    EXPECT_EQ(d["first_difference"]["by"].str(), "protocol");
    EXPECT_EQ(d["first_difference"]["control"].str(), "show Streptokinaza");
    EXPECT_EQ(d["first_difference"]["text"].str(), "Streptokinase");

    // Refusals: no call named, a call the file does not keep.
    EXPECT_EQ(runSim({"debrief", "--store", store.string()}, dir.path()).status, 2);
    EXPECT_EQ(runSim({"debrief", "--store", store.string(), "--call", "9"}, dir.path()).status, 1);
}

// Every key the debrief can name is a text in both languages.
TEST(SimDebrief, EveryCauseAndActionHasItsTexts) {
    for (const char* language : {"en", "ru"}) {
        Content content;
        ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, language, content));
        for (const char* key : kCauseKeys) EXPECT_TRUE(content.has(key)) << language << " " << key;
        for (const char* key : kScoreKeys) EXPECT_TRUE(content.has(key)) << language << " " << key;
    }
}

}  // namespace
}  // namespace ulvaro
