#include "cases/Research.h"
#include "flow/GameScene.h"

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
        {"Gipoglick", &Research::Gipoglick},     {"Giperglick", &Research::Giperglick},
        {"NormGlick", &Research::NormGlick},     {"AuskulNorm", &Research::AuskulNorm},
        {"AuskulBad", &Research::AuskulBad},     {"AuskulHeartNorm", &Research::AuskulHeartNorm},
        {"AuskulHeartBad", &Research::AuskulHeartBad}, {"COBad", &Research::COBad},
        {"CONorm", &Research::CONorm},           {"ONMKBad", &Research::ONMKBad},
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

    scene.controls.add("CheckGlukoze", [&r] { r.CheckGlukoze(); });
    scene.controls.add("Temperature", [&r] { r.Temperature(); });
    scene.controls.add("Auskultaciya", [&r] { r.Auskultaciya(); });
    scene.controls.add("AuskultaciyaHeart", [&r] { r.AuskultaciyaHeart(); });
    scene.controls.add("CO", [&r] { r.CO(); });
    scene.controls.add("ONMK", [&r] { r.ONMK(); });
}

}  // namespace ulvaro
