#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/call/CallLayout.h"
#include "app/call/PatientLook.h"
#include "app/ui/Input.h"
#include "app/ui/Sound.h"
#include "app/ui/Ui.h"
#include "flow/CallRecord.h"
#include "flow/GameScene.h"

namespace ulvaro::app {

// Draws the game scene (one call) from its state and turns taps, clicks and
// keys into its controls. The screen (CallLayout): a bar with the clock, the
// speeds, the settings and the way out; the drawn scene with the monitor on
// its wall and the patient on the stretcher; the patient card beside it; the
// tool drawer, a group at a time, with the decision at its foot; the panels
// of the call over it.
class GameView {
public:
    // The call's debrief as it stands, drawn beside each result panel's own lines.
    const CallRecord* debrief = nullptr;
    // A word ahead of the call's clock, for a call that is not the player's own
    // ("Practice"); none for a call of the career.
    std::string banner;

    // A new call: forget what the last one played and flashed.
    void reset();
    void draw(GameScene& scene, Ui& ui, double realSeconds);
    // Keyboard shortcuts of the frequent controls.
    void key(GameScene& scene, Ui& ui, Key key);
    // The mouse wheel over the patient zooms onto it.
    void wheel(GameScene& scene, Ui& ui, float steps);
    // Two fingers spread (`factor` above 1) or pinched over the patient zoom onto him.
    void pinch(GameScene& scene, Ui& ui, float factor);
    // Plays the sounds of the objects that rose since the last frame.
    void sounds(GameScene& scene, Ui& ui, Sound& audio);

private:
    struct Box {
        ImVec2 pos, size;
    };
    static Box boxOf(const app::Box& b) { return {b.min(), b.size()}; }
    // What the patient looks like now, and the state of the kit drawn around it.
    struct Look {
        const char* skin = "pink";  // "pink", "pale", "cyanotic" or "grey"
        const char* eyes = "open";  // "open", "pain", "grimace" or "closed"
        const char* eyesObject = "";  // the consciousness panel the eyes show
        float breath = 0;  // 0 to 1: how far the chest has risen
        bool bloodied = false, pressing = false, hands = false, ready = false, jolted = false;
    };
    // A tool shown for a moment where a trigger object acted.
    struct Mark {
        const char* image;
        const char* place;  // its name in the dump
        ImVec2 at;          // in the stretcher's frame
        double since;       // real seconds
    };
    bool covering(GameScene& scene, Ui& ui) const;
    // Sets the game speed (0, 1, 2 or 5) with the call's controls; nothing when it is at it.
    void setSpeed(GameScene& scene, Ui& ui, int speed);
    // The way out asked: the call stops; "Stay" gives it back the speed it had.
    void askLeave(GameScene& scene, Ui& ui);
    void stay(Ui& ui);
    // Whether a monitor alarm is on: its tone, and the slowing to x1 the player may have asked for.
    void noticeAlarm(GameScene& scene, Ui& ui);
    // The first call's hint: the monitor counts what the trace shows, consciousness follows the brain.
    void drawMonitorHint(GameScene& scene, Ui& ui, Box area);
    void drawTopBar(GameScene& scene, Ui& ui, Box box);
    // The monitor on its wall, or close up over the whole of the scene.
    void drawMonitor(GameScene& scene, Ui& ui, Box box, bool closeUp);
    void drawScreen(GameScene& scene, Ui& ui, ImDrawList* dl, ImVec2 p0, ImVec2 p1);
    void drawPatient(GameScene& scene, Ui& ui, Box box, Box zoom);
    void drawLivePatient(GameScene& scene, Ui& ui, Box box, const Look& l);
    // The dimming of a panel over the call, over what is drawn live there too.
    void dimLive(const Ui& ui, ImDrawList* dl, Box box) const;
    // The patient card beside the patient, or whole over the scene (`whole`).
    void drawCard(GameScene& scene, Ui& ui, Box box, bool whole);
    // The tool drawer: the group tabs, the open group's tools, the decision.
    void drawDrawer(GameScene& scene, Ui& ui, const CallLayout& l);
    void drawTools(GameScene& scene, Ui& ui, const CallLayout& l);
    // The drawer opens at the group of the kit the player last used.
    void followHands(GameScene& scene);
    void drawPanels(GameScene& scene, Ui& ui, ImVec2 display);
    void drawSettings(GameScene& scene, Ui& ui);
    void drawResult(GameScene& scene, Ui& ui);
    // The pay lines of a panel after a death: nothing paid, and why.
    void drawPaid(Ui& ui);
    void drawHad(GameScene& scene, Ui& ui);
    int zoomPercent(GameScene& scene, Ui& ui) const;
    // The inside of the ambulance behind the monitor, the patient and the card.
    void drawInterior(GameScene& scene, Ui& ui, ImDrawList* dl);
    Look look(GameScene& scene, Ui& ui);
    // The patient's look from their identity on the card.
    call::PatientLook whoIs(GameScene& scene, Ui& ui);
    void noticeMarks(GameScene& scene, Ui& ui);

    ToolGroup group_ = ToolGroup::Resuscitation;
    int page_ = 0;  // of a group with more tools than the drawer shows at once
    bool charging_ = false, examining_ = false;
    double now_ = 0;           // real seconds, for flashes and animations
    double shownAt_ = -1;      // when the call was first drawn: it fades in
    double compressedAt_ = -10;
    bool cardOpen_ = false;     // the whole card over the scene, asked for from a card too long for its place
    bool ready_ = false;        // the defibrillator is charged: the body lies clear of the medic
    double shockedAt_ = -10;
    double squeezedAt_ = -10;   // the last breath given with the bag
    std::optional<std::uint64_t> shocks_;  // rises of the shock cover seen so far
    std::map<const SceneObject*, std::uint64_t> rises_;
    std::map<const SceneObject*, std::uint64_t> acted_;  // rises seen by the drawing (trigger objects, the bag)
    std::vector<Mark> marks_;
    const char* skin_ = "pink";  // kept between frames, so that a colour does not flicker at its edge
    int music_ = -1;
    call::PatientLook patient_;  // who the patient is, as the figure and the portrait draw them
    int resumeSpeed_ = 0;       // the speed before the way out was asked
    bool resumeFast_ = false;
    double alarmSeenAt_ = -1;   // game seconds an alarm last showed
    bool alarming_ = false;
    ImVec2 patientMin_{}, patientMax_{};  // where the wheel zooms
    ImVec2 monitorMin_{}, monitorMax_{};  // where the wheel looks at the monitor
    ImVec2 sceneMin_{}, sceneMax_{};      // the inside of the ambulance, behind the scene and its card
    ImVec2 frameMin_{}, frameMax_{};      // the stretcher's frame (240 x 520 units), zoomed
    ImVec2 frameRaster_{};                // the size its layers are rasterised at (the nearest zoom)
    ImVec2 shake_{};                      // the camera's shake in this frame
    // The first-call hint lies over the scene. While the camera is still it is
    // kept with the scene's windows, and nothing live is drawn under it (the
    // panel hides what is there): where it lay in the last frame and in this one
    // (x0, y0, x1, y1; empty when not shown), and the live drawing's boxes.
    ImVec4 hintWas_{}, hintNow_{};
    bool hintKept_ = false;
    std::vector<ImVec4> liveBoxes_;
    // The end of a box of live drawing from `p0` to `p1`: short of a kept hint it reaches into.
    ImVec2 liveEnd(ImVec2 p0, ImVec2 p1);
    // The kit beside the stretcher: whether there is room for it, and where each piece stands.
    bool kit_ = false, defibShown_ = false;
    ImVec2 defibMin_{}, defibMax_{}, ventMin_{}, ventMax_{}, bagMin_{}, bagMax_{};
    float kitRaster_ = 1;  // the kit is rasterised at this share of its drawn size (the nearest zoom)
    ImVec2 kitRasterOf(ImVec2 min, ImVec2 max) const { return {(max.x - min.x) * kitRaster_, (max.y - min.y) * kitRaster_}; }
};

}  // namespace ulvaro::app
