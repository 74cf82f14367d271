#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <string>

#include "scene/CentralObject.h"

namespace ulvaro {

// The patient record: identity, condition flags, symptoms, difficulty.
// Each condition operation marks the condition, adds its difficulty, writes
// the disease's starting values into the physiology and appends symptoms.
class Sostoyaniya {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* PacientPanel = nullptr;
    SceneObject* Age = nullptr;  // label
    SceneObject* GenderM = nullptr;
    SceneObject* GenderF = nullptr;
    SceneObject* Symptoms = nullptr;  // label; its scene text starts the line
    // About1..About14, Avatar1..Avatar14, Name1..Name14 (index 0 is 1):
    // 1 to 7 for men, 8 to 14 for women.
    std::array<SceneObject*, 14> About{};
    std::array<SceneObject*, 14> Avatar{};
    std::array<SceneObject*, 14> Name{};
    bool Critical = false;
    SceneObject* Telo = nullptr;  // the body; its material is swapped when bloodied
    std::string Blood;            // the bloodied body material
    float difficult = 0;
    // Condition markers s1..s22 (index 0 is s1).
    std::array<SceneObject*, 22> s{};

    bool VentricalFibrillationbool = false;
    SceneObject* S_Pulse = nullptr;
    SceneObject* S_HolodniyPot = nullptr;
    SceneObject* S_BlednayaKoja = nullptr;
    SceneObject* S_Odishka = nullptr;
    bool Bleedingbool = false;
    SceneObject* S_BolVGrudi = nullptr;
    bool TELAbool = false;
    SceneObject* S_KashelSMokrotoy = nullptr;
    SceneObject* S_BoleznLegkih = nullptr;
    bool HOBLbool = false;
    SceneObject* S_Slabost = nullptr;
    SceneObject* S_ProblemiSRechyu = nullptr;
    SceneObject* S_Onemenie = nullptr;
    bool ONMKbool = false;
    bool Infarctbool = false;
    SceneObject* RvotaKrovu = nullptr;
    bool InnerBleedingbool = false;
    bool GipoGlickbool = false;
    bool GiperGlickbool = false;
    bool GiperGlickboolB = false;
    SceneObject* S_Jajda = nullptr;
    SceneObject* S_ZabilInsulin = nullptr;
    bool Septicalbool = false;
    SceneObject* S_Oznob = nullptr;
    SceneObject* S_Toshnota = nullptr;
    SceneObject* S_Golovokrug = nullptr;
    SceneObject* S_GolovnayaBol = nullptr;
    bool Cherepnobool = false;
    bool HeartTamponadebool = false;
    SceneObject* S_RozovayaPena = nullptr;
    bool LungsOtekbool = false;
    SceneObject* S_BagrovoeLico = nullptr;
    SceneObject* S_SinushnayaKoja = nullptr;
    bool Asfiksiyabool = false;
    SceneObject* S_Udushe = nullptr;
    bool COpoisoningbool = false;
    bool PneumoToraksbool = false;
    SceneObject* S_BolVGrudiPriVdohe = nullptr;
    SceneObject* S_BilObmorok = nullptr;
    bool Obmorokbool = false;
    bool FibrilationPredserdiybool = false;
    bool FibrilationPredserdiyboolB = false;
    bool Stenocardiyabool = false;
    bool StenocardiyaboolB = false;
    bool Lihoradkabool = false;
    bool LihoradkaboolB = false;
    bool Poisoningbool = false;
    bool PoisoningboolB = false;
    SceneObject* S_Rvota = nullptr;
    SceneObject* S_BolVJivote = nullptr;
    bool GiperCrizbool = false;
    bool GiperCrizboolB = false;

    // Told each condition operation's name as it is applied. Nothing in the
    // game listens; the simulator keeps its case statistics with it.
    std::function<void(const char* operation)> OnCondition;

    // The identity draw: age, gender, name, background and picture.
    void Start();
    // Diagnostic line: the current shortness-of-breath text.
    void Me();

    void VentricalFibrillation();
    void Bleeding();
    void TELA();
    void HOBL();
    void ONMK();
    void Infarct();
    void InnerBleeding();
    void GipoGlick();
    void GiperGlick();
    void Septical();
    void Cherepno();
    void HeartTamponade();
    void LungsOtek();
    void Asfiksiya();
    void COpoisoning();
    void PneumoToraks();
    void Obmorok();
    void FibrilationPredserdiy();
    void Stenocardiya();
    void Lihoradka();
    void Poisoning();
    void GiperCriz();
    void Anafilact();

private:
    // Marker, difficulty, flags and the critical mark of one condition.
    void mark(const char* operation, int marker, float increment, std::initializer_list<bool*> flags,
              bool critical);
    void bloody();
    void showPanel();
    // Appends the label's text when a fresh draw is below p.
    void symptom(SceneObject* label, float p);
    // Appends the label's text without a draw.
    void symptom(SceneObject* label);
    void addPain(float scale, float base = 0.0f);
    float r();

    float Temp = 0;
};

}  // namespace ulvaro
