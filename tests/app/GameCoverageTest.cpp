#include <gtest/gtest.h>

#include <set>

#include "app/ui/Coverage.h"
#include "flow/GameScene.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro::app {

// Every object of the call screen has a row saying how it is drawn or why it
// is not, and every row names an object the scene has.
TEST(GameCoverage, EveryObjectHasItsRow) {
    Scheduler scheduler;
    MemoryStore store;
    firstRunInitialisation(store);
    store.setInt(keys::Mode, 2);
    CapturingSink sink;
    Log log(sink);
    SeededRandom random(1);
    Content content;
    ASSERT_EQ(loadContent(ULVARO_CONTENT_DIR, "en", content), std::nullopt);
    auto scene = buildGameScene(Services{scheduler, random, log, store, nullptr, &content, nullptr, nullptr});

    std::set<std::string> rows;
    for (const Coverage& row : gameCoverage()) {
        EXPECT_TRUE(rows.insert(row.name).second) << row.name << " has two rows";
        EXPECT_NE(row.drawn.empty(), row.why.empty()) << row.name << ": a form or a reason, one of them";
        EXPECT_TRUE(scene->find(row.name)) << row.name << " is not an object of the game scene";
    }
    for (const SceneObject* o : scene->objects()) EXPECT_TRUE(rows.count(o->name())) << o->name() << " has no row";
}

}  // namespace ulvaro::app
