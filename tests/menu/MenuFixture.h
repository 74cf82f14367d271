#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "menu/MenuScene.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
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

// A memory store that notes "Money" at every save, to show the order of a purchase.
class SavingStore final : public PreferenceStore {
public:
    std::int32_t getInt(const std::string& k) const override { return m.getInt(k); }
    std::string getString(const std::string& k) const override { return m.getString(k); }
    void setInt(const std::string& k, std::int32_t v) override { m.setInt(k, v); }
    void setString(const std::string& k, const std::string& v) override { m.setString(k, v); }
    bool hasKey(const std::string& k) const override { return m.hasKey(k); }
    void deleteAll() override { m.deleteAll(); }
    void save() override { moneyAtSave.push_back(m.getInt(keys::Money)); }
    bool writeAll(const std::vector<Write>& batch) override { return m.writeAll(batch); }
    std::map<std::string, Value> all() const override { return m.all(); }
    std::vector<std::int32_t> moneyAtSave;

private:
    MemoryStore m;
};

// The menu scene over a memory store with a scripted random source, a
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
    bool press(const std::string& control, std::optional<int> arg = std::nullopt) {
        return scene->controls.invoke(control, arg);
    }
    // A store as the first menu start leaves it, with changes on top.
    void returningPlayer() { firstRunInitialisation(store); }

    Scheduler scheduler;
    SavingStore store;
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
