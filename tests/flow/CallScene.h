#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cases/Sostoyaniya.h"
#include "flow/GameScene.h"
#include "support/FaultyStore.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro::test {

// Records the scene loads a call asks for.
struct RecordingLoader final : SceneLoader {
    std::vector<int> loads;
    void LoadScene(int index) override { loads.push_back(index); }
    void LoadSceneAsync(int index) override { loads.push_back(index); }
};

// A game scene of one call over a new player's store (first-run values),
// with "Mode" set and whatever `prepare` writes before the scene loads.
// The random source is scripted (0.5 unless numbers are queued) or seeded.
struct CallScene {
    static constexpr int kNoMode = 3;

    explicit CallScene(int mode, const std::function<void(PreferenceStore&)>& prepare = {},
                       std::optional<std::uint64_t> seed = std::nullopt)
        : seeded(seed.value_or(1)), random(seed ? static_cast<Random*>(&seeded) : &scripted) {
        if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
        firstRunInitialisation(store);
        store.setInt(keys::Mode, mode);
        if (prepare) prepare(store);
        scene = buildGameScene(Services{scheduler, *random, log, store, &loader, &content}, [this](GameScene& s) {
            s.central.sostoyaniya->OnCondition = [this](const char* op) { applied.emplace_back(op); };
        });
        scripted.resetDraws();
    }

    // Game time forward at the current speed in 0.05 s steps.
    void run(double seconds) {
        const int steps = static_cast<int>(seconds / 0.05 + 0.5);
        for (int i = 0; i < steps; ++i) scheduler.advance(0.05);
    }
    void press(const std::string& control, std::optional<int> arg = std::nullopt) {
        if (!scene->controls.invoke(control, arg)) throw std::runtime_error("no control " + control);
    }
    SceneObject& obj(const std::string& name) {
        SceneObject* o = scene->find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    bool shown(const std::string& name) { return obj(name).activeSelf(); }
    int key(const char* name) { return store.getInt(name); }
    CentralObject& c() { return scene->central; }

    Scheduler scheduler;
    FaultyStore store;  // a memory store unless a test makes it fail
    CapturingSink sink;
    Log log{sink};
    SeededRandom seeded;
    ScriptedRandom scripted;
    Random* random;
    RecordingLoader loader;
    Content content;
    std::unique_ptr<GameScene> scene;
    // The condition operations applied to the patient, in order.
    std::vector<std::string> applied;
};

}  // namespace ulvaro::test
