#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "menu/MenuScene.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "support/FaultyStore.h"
#include "platform/AddressOpener.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro::test {

// Remembers the scene loads the menu asks for.
struct RecordingLoader final : SceneLoader {
    struct Load {
        int index;
        bool async;
        double at;  // game seconds
    };
    explicit RecordingLoader(const Scheduler& s) : clock(s) {}
    void LoadScene(int index) override { loads.push_back({index, false, clock.now()}); }
    void LoadSceneAsync(int index) override { loads.push_back({index, true, clock.now()}); }
    const Scheduler& clock;
    std::vector<Load> loads;
};

// The menu scene over a memory store (which a test may make fail) with a scripted random source, a
// capturing log, the English content, a recording loader and opener.
struct MenuFixture : ::testing::Test {
    MenuFixture() {
        if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
    }
    Services services() { return Services{scheduler, random, log, store, &loader, &content, nullptr, &opener}; }
    // A new menu start; the old scene and its schedule go first, as on a scene load.
    MenuScene& build() {
        scene.reset();
        scheduler.clear();
        started = scheduler.now();
        scene = buildMenuScene(services());
        return *scene;
    }
    // Game time in 0.05 s steps.
    void run(double seconds) {
        const int steps = static_cast<int>(seconds / 0.05 + 0.5);
        for (int i = 0; i < steps; ++i) scheduler.advance(0.05);
    }
    bool shown(const std::string& name) const {
        const SceneObject* o = scene->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return o->activeSelf();
    }
    SceneObject& at(const std::string& name) { return scene->object(name); }
    bool press(const std::string& control, Controls::Value arg = std::nullopt) {
        return scene->controls.invoke(control, arg);
    }
    // A store as the first menu start leaves it, with changes on top.
    void returningPlayer() { firstRunInitialisation(store); }

    Scheduler scheduler;
    FaultyStore store;
    CapturingSink sink;
    Log log{sink};
    ScriptedRandom random;
    Content content;
    RecordingLoader loader{scheduler};
    RecordingOpener opener;
    std::unique_ptr<MenuScene> scene;
    double started = 0;  // game seconds at the last build
};

}  // namespace ulvaro::test
