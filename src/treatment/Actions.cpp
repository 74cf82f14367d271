/*
 * Carries out the player's hands-on procedures: compressions, shock, infusion, breaths and one-off
 * treatments. Some act on the heart, lungs or blood at once, while the infusion, the charge and
 * the automatic breathing only set state that the half-second tick, Rhytm05, carries forward.
 * Start begins that tick, so MainCamera and the scene objects must be set before it runs. The tick
 * also refills the stamina that compressions spend.
 */
#include "treatment/Actions.h"

#include <string>

#include "flow/MainGame.h"
#include "flow/SetUpgrades.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

constexpr int kRandomMode = 2;

// Hide then show: the view plays a sound object once per rise.
void restart(SceneObject* sound) {
    sound->SetActive(false);
    sound->SetActive(true);
}

void writePercent(std::string& text, float percent) { LabelText(text) << roundHalfEven(percent) << "%"; }

}  // namespace

void Actions::Start() {
    // The closure keeps a bare pointer to this object, so the object has to outlive the repeat.
    MainCamera->scheduler().repeat(0.0, 0.5, [this] { Rhytm05(); });
    BloodAmount->textureOffsetX = 0.88f;  // the full bag
    BloodAmount->textureOffsetY = -0.12f;
}

void Actions::Push() {
    // Exactly 2.5 is refused too, so a push always leaves the stamina above zero: 2.6 drops to
    // about 0.1, and the next press does nothing.
    if (Vinoslivost <= 2.5f) return;
    restart(PumpSound);
    Vinoslivost -= 2.5f;
    TeloAnimation->SetTrigger("Start");
    MainCamera->heart->CPRimpulse = true;
}

void Actions::Charge() {
    Charging = true;
    // Pressing again during a charge starts it over from zero.
    ChargeTimeTemp = 0;
}

void Actions::Release() {
    PreferenceStore& store = MainCamera->store();
    Heart& heart = *MainCamera->heart;
    if (store.getInt(keys::Mode) == kRandomMode) {
        // One draw picks the shock type in random mode: 0.5 gives mono, 0.7 gives bi.
        LittleRandom = MainCamera->random().value();
        if (LittleRandom < 0.66f)
            heart.DefibMono = true;
        else
            heart.DefibBi = true;
    } else {
        // Any level other than 1, 2 or 3 sets neither flag, yet the control is still covered
        // below.
        const int level = store.getInt(keys::Defib);
        if (level == 1 || level == 2)
            heart.DefibMono = true;
        else if (level == 3)
            heart.DefibBi = true;
    }
    ButtonDisable->SetActive(true);
}

void Actions::ButtonEnable() { ButtonDisable->SetActive(true); }

void Actions::StartInfuison() {
    Struya->SetActive(true);
    if (PacketBloodAmount <= 0) return;
    // The button stays hidden until the tick finds the bag empty, so it cannot start a second
    // packet over a running one.
    StartInfusionButton->SetActive(false);
    BloodVolume = 100;
    Infusion = true;
    PacketBloodAmount -= 1;
}

void Actions::Breath() { MainCamera->lungs->Breath(); }

void Actions::OxyBreath() { MainCamera->lungs->OxyBreath(); }

// Only sets the flag; each later tick then gives one OxyBreath.
void Actions::AutoBreath() { Oxy = true; }

void Actions::StopBleed() {
    AntiBleed->SetActive(true);
    if (!Blood) {
        // Only the first bandage reduces the loss; its strength is the equipment's.
        float factor = 1.0f;
        // The factor multiplies the current loss, so a loss of 10 becomes 8, 6 or 1. A level
        // outside 1 to 3 leaves it at 10, and the bandage still counts as the first.
        if (MainCamera->store().getInt(keys::Mode) == kRandomMode) {
            LittleRandom = MainCamera->random().value();
            factor = LittleRandom < 0.33f ? 0.8f : LittleRandom < 0.66f ? 0.6f : 0.1f;
        } else {
            switch (MainCamera->store().getInt(keys::Blood)) {
                case 1: factor = 0.8f; break;
                case 2: factor = 0.6f; break;
                case 3: factor = 0.1f; break;
                default: break;
            }
        }
        MainCamera->blood->BloodLoos *= factor;
    }
    Blood = true;
    MainCamera->log().info("StopBleed");
    AnyDrug();
}

void Actions::VenoznDostup() {
    MainCamera->log().info("VenoznDostup");
    AnyDrug();
    MainCamera->mainGame->VenoznDostup = true;
}

void Actions::Cryo() {
    // Halves whatever is left on each use, so 8 becomes 4 and then 2.
    MainCamera->blood->InnerBloodLoos /= 2;
    MainCamera->log().info("Cryo");
    AnyDrug();
}

void Actions::Koniko() {
    MainCamera->lungs->Asfiksiya = false;
    MainCamera->lungs->AsfiksiyaAnaf = false;
    MainCamera->log().info("Koniko");
    AnyDrug();
}

void Actions::Ochistka() {
    // Cleaning the airway clears a foreign body only sometimes, and never the swelling of anaphylaxis.
    if (MainCamera->random().value() < 0.3f) MainCamera->lungs->Asfiksiya = false;
    MainCamera->log().info("Ochistka");
    AnyDrug();
}

void Actions::Promiv() {
    Promivanie = true;
    MainCamera->log().info("Promiv");
    AnyDrug();
}

void Actions::PlevralPunct() {
    // Assigned, not scaled, so a repeat puncture sets the same value again.
    MainCamera->lungs->PneumoToraks = 0.95f;
    MainCamera->log().info("PlevralPunct");
    AnyDrug();
}

void Actions::PericardPunct() {
    MainCamera->heart->Tamponade = 0;
    MainCamera->log().info("PericardPunct");
    AnyDrug();
}

// Only hides the two panels; unlike the method of the same name in Drugs, it starts no repeating
// run.
void Actions::AnyDrug() {
    Block->SetActive(false);
    Result->SetActive(false);
}

void Actions::Rhytm05() {
    LabelText(PacketAmountBlood->text) << "x" << PacketBloodAmount;

    if (Infusion) {
        // A full bag lasts 70 ticks, about 35 seconds: 69 ticks leave 1.33 and the next takes it
        // just below zero.
        if (BloodVolume > 0) {
            float& volume = MainCamera->blood->BloodVolumeActive;
            // The limit is tested before adding, so 52.9 still rises to 53.04. At the limit the
            // bag goes on draining without raising the volume.
            if (volume < 53) volume += 0.14f;
            BloodVolume -= 1.43f;
            BloodAmount->textureOffsetX = 0.88f;
            // Linear in the bag's contents: 100 gives -0.12, the value set in Start, and 0 gives
            // 0.65.
            BloodAmount->textureOffsetY = BloodVolume * -0.77f / 100 + 0.65f;
            BloodProgressBar->localScale = {1, BloodVolume / 100, 1};
            writePercent(BloodPercent->text, BloodVolume);
        } else {
            // The bag ran dry on the previous tick.
            StartInfusionButton->SetActive(true);
            Infusion = false;
        }
    }

    if (Oxy) OxyBreath();

    if (Charging) ChargeTimeTemp += 0.5f;
    writePercent(ChargePercent->text, ChargeTimeTemp / ChargeTime * 100);
    // A ChargeTime that is no multiple of 0.5 completes on the following tick: 2.2 completes at
    // 2.5. Clearing Charging inside makes this block run once per charge.
    if (Charging && ChargeTime <= ChargeTimeTemp) {
        restart(ChargeSound);
        ButtonDisable->SetActive(false);
        TeloAnimation->SetTrigger("Wait");
        Electrode->SetActive(true);
        ChargePercent->SetActive(false);
        Charging = false;
        ReleasePanel->SetActive(true);
        FebrilEnable1->SetActive(false);
        FebrilEnable2->SetActive(false);
    }

    // Tested before the gain is added, so the last step may end slightly above 100.
    if (Vinoslivost < 100) Vinoslivost += MainCamera->setUpgrades->Vinoslivost;
    VInoslBar->localScale = {Vinoslivost / 100, 1, 1};
}

}  // namespace ulvaro
