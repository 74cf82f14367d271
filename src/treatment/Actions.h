#pragma once
#include <cstdint>

#include "scene/CentralObject.h"

namespace ulvaro {

// Procedures: what the player does to the patient with hands and equipment.
class Actions {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* Block = nullptr;   // panels closed by every procedure a trigger object applies
    SceneObject* Result = nullptr;
    bool Promivanie = false;        // gastric lavage done in this call
    std::int32_t PacketBloodAmount = 1;
    float InfusionSpeed = 1;
    float BloodVolume = 0;          // percent left in the running packet
    bool Infusion = false;          // a packet is running
    float LittleRandom = 0;         // last random-mode draw (bleeding control or kind of shock)
    SceneObject* AntiBleed = nullptr;
    bool Blood = false;             // bleeding control applied in this call
    SceneObject* PumpSound = nullptr;
    SceneObject* TeloAnimation = nullptr;  // takes "Start" (compression) and "Wait" (defibrillator ready)
    float Vinoslivost = 100;        // the rescuer's stamina
    SceneObject* ReleasePanel = nullptr;
    SceneObject* FebrilEnable1 = nullptr;
    SceneObject* FebrilEnable2 = nullptr;
    float ChargeTime = 30;          // seconds of game time to charge the defibrillator
    float ChargeTimeTemp = 0;
    bool Oxy = false;               // automatic ventilation with oxygen
    SceneObject* StartInfusionButton = nullptr;
    SceneObject* BloodProgressBar = nullptr;
    SceneObject* BloodPercent = nullptr;
    SceneObject* Struya = nullptr;  // the drip stream
    SceneObject* BloodAmount = nullptr;  // blood-bag material; texture offset shows the level
    SceneObject* PacketAmountBlood = nullptr;
    SceneObject* ButtonDisable = nullptr;  // cover over the shock control
    SceneObject* ChargePercent = nullptr;
    SceneObject* Electrode = nullptr;
    SceneObject* VInoslBar = nullptr;
    SceneObject* ChargeSound = nullptr;

    void Start();
    void Push();
    void Charge();
    void Release();
    void ButtonEnable();
    void StartInfuison();
    void Breath();
    void OxyBreath();
    void AutoBreath();
    void StopBleed();
    void VenoznDostup();
    void Cryo();
    void Koniko();
    void Ochistka();
    void Promiv();
    void PlevralPunct();
    void PericardPunct();
    void AnyDrug();
    void Rhytm05();

    bool charging() const { return Charging; }

private:
    bool Charging = false;
};

}  // namespace ulvaro
