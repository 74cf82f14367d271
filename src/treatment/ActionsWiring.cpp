#include "flow/GameScene.h"
#include "treatment/Actions.h"

namespace ulvaro {

void wireActions(GameScene& scene) {
    CentralObject& c = scene.central;
    Actions& a = scene.add<Actions>();
    c.actions = &a;
    a.MainCamera = &c;

    auto obj = [&scene](const char* name, bool shown) { return &scene.placed(name, shown); };
    // Panels shared with the drugs, hidden by every procedure: the notice that
    // venous access is needed goes once access is set.
    a.Block = &scene.object("VenoznBlock");
    a.Result = &scene.object("Result");

    a.AntiBleed = obj("AntiBleed", false);
    a.PumpSound = obj("PumpSound", false);
    a.ChargeSound = obj("ChargeSound", false);
    a.TeloAnimation = obj("TeloAnimation", true);

    // Defibrillator: idle, shock control covered until a charge completes.
    a.ReleasePanel = obj("ReleasePanel", false);
    a.FebrilEnable1 = obj("FebrilEnable1", true);
    a.FebrilEnable2 = obj("FebrilEnable2", true);
    a.ButtonDisable = obj("ButtonDisable", true);
    a.ChargePercent = obj("ChargePercent", true);
    a.Electrode = obj("Electrode", false);
    a.VInoslBar = obj("VInoslBar", true);

    // Infusion: a full bag, drip stream off until the first packet.
    a.StartInfusionButton = obj("StartInfusionButton", true);
    a.BloodProgressBar = obj("BloodProgressBar", true);
    a.BloodPercent = obj("BloodPercent", true);
    a.BloodPercent->text = "100%";
    a.Struya = obj("Struya", false);
    a.BloodAmount = obj("BloodAmount", true);
    a.BloodAmount->material = "BloodAmount";
    a.PacketAmountBlood = obj("PacketAmountBlood", true);

    if (const Content* content = c.services->content) {
        a.StartInfusionButton->text = content->text("StartInfusionButton");
        a.ReleasePanel->text = content->text("ReleasePanel");
    }

    Controls& ctl = scene.controls;
    ctl.add("Push", [&a] { a.Push(); });
    ctl.add("Charge", [&a] { a.Charge(); });
    ctl.add("Release", [&a] { a.Release(); });
    ctl.add("ButtonEnable", [&a] { a.ButtonEnable(); });
    ctl.add("StartInfuison", [&a] { a.StartInfuison(); });
    // A breath given with the bag is heard: its sound object restarts.
    SceneObject& bag = scene.placed("BagSound", false);
    auto squeeze = [&bag] {
        bag.SetActive(false);
        bag.SetActive(true);
    };
    ctl.add("Breath", [&a, squeeze] {
        a.Breath();
        squeeze();
    });
    ctl.add("OxyBreath", [&a, squeeze] {
        a.OxyBreath();
        squeeze();
    });
    ctl.add("AutoBreath", [&a] { a.AutoBreath(); });
    // Procedures the trigger objects apply.
    ctl.add("StopBleed", [&a] { a.StopBleed(); });
    ctl.add("VenoznDostup", [&a] { a.VenoznDostup(); });
    ctl.add("Cryo", [&a] { a.Cryo(); });
    ctl.add("Koniko", [&a] { a.Koniko(); });
    ctl.add("Ochistka", [&a] { a.Ochistka(); });
    ctl.add("Promiv", [&a] { a.Promiv(); });
    ctl.add("PlevralPunct", [&a] { a.PlevralPunct(); });
    ctl.add("PericardPunct", [&a] { a.PericardPunct(); });
}

}  // namespace ulvaro
