// The game scene calls its start ticks directly, from a list its builder
// keeps; each must be the very tick its component's start schedules. Played
// from one seed both ways, a call must come out the same in every number and
// readout, through speed changes and pauses inside an instant.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "flow/GameScene.h"
#include "monitor/Interface.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro {
namespace {

struct Play {
    Play(int mode, std::uint64_t seed, const Content& content, bool direct) : random(seed) {
        firstRunInitialisation(store);
        store.setInt(keys::Mode, mode);
        store.setInt(keys::Career, 1);
        store.setInt(keys::Course, static_cast<int>(seed % 6));
        const Services services{scheduler, random, log, store, nullptr, &content};
        if (direct) {
            scene = buildGameScene(services);
        } else {
            // The same scene with its ticks left to their own callbacks.
            scene = std::make_unique<GameScene>(services);
            for (auto wire : {wirePhysiology, wireMonitor, wireActions, wireDrugs, wireSostoyaniya, wireCaseTools, wireFlow})
                wire(*scene);
            startGameScene(*scene);
            scheduler.tabulate();
        }
    }
    std::string state() const {
        const CentralObject& c = scene->central;
        std::ostringstream o;
        o << scheduler.nowMicros() << ' ' << c.heart->HeartResource << ' ' << c.heart->Voltage << ' '
          << c.blood->Sp02Real << ' ' << c.blood->ArtPressureS << ' ' << c.blood->BloodVolumeActive << ' '
          << c.brain->BrainResource << ' ' << c.lungs->OxyStore << ' ' << c.interface->HRValue->text << ' '
          << c.interface->SpO2Value->text << ' ' << c.interface->ADs->text << ' ' << c.interface->RRObject->text << ' '
          << c.interface->ECGtrail->trail.points.size();
        return o.str();
    }
    Scheduler scheduler;
    MemoryStore store;
    NullSink sink;
    Log log{sink};
    SeededRandom random;
    std::unique_ptr<GameScene> scene;
};

TEST(GameSceneTicks, DirectCallsMatchTheScheduledOnes) {
    Content content;
    ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, "en", content).has_value());
    for (int mode : {0, 1, 2}) {
        for (std::uint64_t seed : {3u, 7u, 11u}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", seed " + std::to_string(seed));
            Play direct(mode, seed, content, true), plain(mode, seed, content, false);
            ASSERT_TRUE(direct.scheduler.callsDirectly());
            ASSERT_FALSE(plain.scheduler.callsDirectly());
            for (int frame = 0; frame < 60 * 240; ++frame) {
                for (Play* p : {&direct, &plain}) {
                    // A result, a death or a tutorial panel stops time; the player goes on regardless.
                    if (p->scheduler.speed() == 0) p->scene->controls.invoke("unPause");
                    if (frame == 600) p->scene->controls.invoke("Speed");
                    if (frame == 900) p->scene->controls.invoke("ChooseHospital");
                    if (frame == 1200) p->scene->controls.invoke("show Adrenalin");
                    p->scheduler.advance(1.0 / 60.0);
                }
                ASSERT_EQ(direct.state(), plain.state()) << "frame " << frame;
            }
        }
    }
}

}  // namespace
}  // namespace ulvaro
