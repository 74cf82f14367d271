#include "cases/Research.h"
#include "flow/GameScene.h"
#include "flow/MainGame.h"

namespace ulvaro {

void wireCaseTools(GameScene& scene) {
    CentralObject& c = scene.central;
    c.research = &scene.add<Research>();
    Research& r = *c.research;
    r.MainCamera = &c;

    // The findings sit on the investigation result panel; none is known
    // before the player examines, so they all start hidden.
    struct Finding {
        const char* name;
        SceneObject* Research::*field;
    };
    static constexpr Finding findings[] = {
        {"Gipoglick", &Research::Gipoglick},
        {"Giperglick", &Research::Giperglick},
        {"NormGlick", &Research::NormGlick},
        {"AuskulNorm", &Research::AuskulNorm},
        {"AuskulBad", &Research::AuskulBad},
        {"AuskulHeartNorm", &Research::AuskulHeartNorm},
        {"AuskulHeartBad", &Research::AuskulHeartBad},
        {"COBad", &Research::COBad},
        {"CONorm", &Research::CONorm},
        {"ONMKBad", &Research::ONMKBad},
        {"ONMKNorm", &Research::ONMKNorm},
    };
    const Content* content = c.services->content;
    for (const Finding& f : findings) {
        SceneObject& o = scene.object(f.name);
        if (content) o.text = content->text(f.name);
        o.SetActive(false);
        r.*f.field = &o;
    }
    // The thermometer reading is written by the measurement itself.
    r.Temp = &scene.object("Temp");
    r.Temp->text = "";

    struct Examination {
        const char* button;  // the investigation button on the call screen
        void (Research::*run)();
    };
    static constexpr Examination examinations[] = {
        {"ResearchGlukoze", &Research::CheckGlukoze},
        {"ResearchTemperature", &Research::Temperature},
        {"ResearchLungs", &Research::Auskultaciya},
        {"ResearchHeart", &Research::AuskultaciyaHeart},
        {"ResearchCO", &Research::CO},
        {"ResearchInsult", &Research::ONMK},
    };
    for (const Examination& e : examinations) {
        // The button starts the progress bar; the finding waits on the result
        // panel until the bar reveals it.
        SceneObject& button = scene.object(e.button);
        if (content) button.text = content->text(e.button);
        scene.controls.add(e.button, [&c, &r, run = e.run] {
            c.mainGame->StartResearch();
            (r.*run)();
        });
    }
}

}  // namespace ulvaro
