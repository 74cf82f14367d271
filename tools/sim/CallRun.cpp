#include "CallRun.h"

#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "physiology/Brain.h"

namespace ulvaro::sim {

namespace {

// No treatment: resume, go to hospital at once (not in death mode), and at the
// result name nothing and take what is paid.
class NoTreatment final : public Policy {
public:
    // Called anew at each look, so it works from the scene's present state: until the result opens
    // it resumes and asks for the hospital, then it goes through the result once.
    void onStep(SceneHost& host) override {
        GameScene* g = host.game();
        if (!g || finished_) return;
        Controls& k = g->controls;
        CentralObject& c = g->central;
        if (!c.results->opened()) {
            // Presentation and tutorial panels wait at speed 0.
            if (host.services().scheduler.speed() == 0) k.invoke("unPause");
            // Repeated at each look until the flag is set.
            if (!c.mainGame->hospital) k.invoke("ChooseHospital");
            return;
        }
        // Set before the presses below, so that later looks do not press the result's controls
        // again.
        finished_ = true;
        // A survivor's FinalResult is pressed twice, here and again below; after a death only the
        // second press happens.
        if (!c.brain->BrainDeath) {
            k.invoke("Diagnos");
            k.invoke("FinalResult");
        }
        k.invoke("FinalResult");  // after a death: the way back
        k.invoke("ToMenu");
    }

    // Once the call runs and the hospital is chosen (or cannot be), nothing
    // changes for this player until game time stops: a result, a tutorial
    // panel. The decision, once hidden, is never shown again.
    NextLook nextLook(const SceneHost& host) const override {
        const GameScene* g = host.game();
        // An empty answer means one frame, so the player looks again before the next one.
        if (!g || finished_ || g->central.results->opened() || !(host.services().scheduler.speed() > 0)) return {};
        const MainGame& game = *g->central.mainGame;
        // While the decision is still on screen, the hospital may yet have to be chosen, so each
        // frame needs a look.
        if (!game.hospital && (!game.Decision || game.Decision->activeSelf())) return {};
        // The largest possible count, which runCall cuts down to the frames left; the flag brings
        // the next look forward when game time stops.
        return {~std::uint64_t{0}, true};
    }

private:
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<Policy> makePolicy(const std::string& name) {
    if (name == "none") return std::make_unique<NoTreatment>();
    if (name == "protocol") return std::make_unique<Protocol>();
    return nullptr;
}

void ConditionLog::listen(Sostoyaniya& patient) {
    // The callback holds a pointer to this log, so the log must neither move nor go away while the
    // patient can still call it.
    patient.OnCondition = [this](const char* operation) { applied_.emplace_back(operation); };
}

void ConditionLog::listen(SceneHost& host) {
    host.onWired = [this](GameScene& scene) {
        applied_.clear();
        listen(*scene.central.sostoyaniya);
    };
}

bool prepareStore(PreferenceStore& store) {
    if (store.presence(keys::GameEverPlayed) == PreferenceStore::Presence::Absent) firstRunInitialisation(store);
    olderStoreStep(store);
    return store.ok();
}

// Two operations A and B give "A+B"; the plus is put before every entry but the first.
std::string ConditionLog::text() const {
    std::string out;
    for (const std::string& op : applied_) out += (out.empty() ? "" : "+") + op;
    return out.empty() ? "none" : out;
}

CallEnd endOf(const GameScene& g, const Scheduler& scheduler, const ConditionLog& conditions) {
    CallEnd end;
    const CentralObject& c = g.central;
    end.outcome = c.brain->BrainDeath        ? "died"
                  : !c.results->opened()     ? "timeout"
                  : c.mainGame->home         ? "home"
                  : c.mainGame->hospital     ? "hospital"
                                             : "timeout";
    end.gameSeconds = scheduler.now();
    end.gameMicros = scheduler.nowMicros();
    end.conditions = conditions.text();
    end.difficult = c.sostoyaniya->difficult;
    return end;
}

CallEnd runCall(SceneHost& host, const ConditionLog& conditions, std::uint64_t maxSteps, Policy* policy,
                bool stopWhenIdle) {
    CallEnd end;
    bool captured = false;
    Scheduler& scheduler = host.services().scheduler;
    auto capture = [&](GameScene& g) {
        end = endOf(g, scheduler, conditions);
        captured = true;
    };
    host.onUnload = capture;
    playScene(host, maxSteps, policy, stopWhenIdle);
    if (!captured && host.game()) capture(*host.game());
    host.onUnload = nullptr;
    return end;
}

}  // namespace ulvaro::sim
