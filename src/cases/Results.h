#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// The end of a call: the result panels, the diagnosis the player names, the
// judgement of the outcome, the pay and the saved and lost counters.
class Results {
public:
    // The fixed amounts of the final result: the base pay before 5 x "Course",
    // each line's pay or penalty, and the loss for a critical patient left at
    // home. The debrief tells the same amounts.
    static constexpr int kBaseHome = 20, kBaseHospital = 30, kDiagnosisRight = 20, kHomeTreatmentGiven = 30;
    static constexpr int kHeartYes = 10, kHeartNo = -20, kBrainYes = 10, kBrainNo = -20, kHomeBad = 5;

    CentralObject* MainCamera = nullptr;
    SceneObject* BrainDeath = nullptr;
    SceneObject* BrainDeathDeath = nullptr;
    SceneObject* DiagnosPanel = nullptr;
    SceneObject* HomeBad = nullptr;
    SceneObject* HomeGood = nullptr;
    SceneObject* Stavka = nullptr;
    SceneObject* DiagnosYes = nullptr;
    SceneObject* DiagnosNo = nullptr;
    SceneObject* Difficult = nullptr;
    SceneObject* HelpYes = nullptr;
    SceneObject* HelpNo = nullptr;
    SceneObject* Hospital = nullptr;
    SceneObject* StavkaH = nullptr;
    SceneObject* DiagnosYesH = nullptr;
    SceneObject* DiagnosNoH = nullptr;
    SceneObject* DifficultH = nullptr;
    SceneObject* HeartYes = nullptr;
    SceneObject* HeartNo = nullptr;
    SceneObject* BrainYes = nullptr;
    SceneObject* BrainNo = nullptr;
    SceneObject* RedPanel = nullptr;
    bool DiagnosWrong = false;
    SceneObject* NeVseSostoytaniyaTExt = nullptr;
    SceneObject* FinalPanel = nullptr;
    SceneObject* NeVseSostoytaniya = nullptr;
    SceneObject* NeVseSostoytaniyaClose = nullptr;
    // Shown with the final result when its pay and counters could not be kept.
    SceneObject* NotPaid = nullptr;

    void Start() {}
    // Stops game time and opens the first result panel.
    void StartResults();
    // Names condition 1..22 of the diagnosis panel.
    void ChooseState(int Number);
    void Diagnos();
    void FinalResult();

    // The condition flag behind a diagnosis number, nullptr outside 1..22.
    bool* ConditionFlag(int Number) const;
    // That flag's name ("Stenocardiyabool"), which names the condition in the content; "" outside 1..22.
    static const char* ConditionName(int Number);

    // The result panels have been opened in this call.
    bool opened() const { return Opened; }
    // The final result has judged and paid this call.
    bool paid() const { return Paid; }

private:
    // Judges the outcome: shows its panels and makes its changes to `store`.
    void Judge(PreferenceStore& store);
    void CountSaved(PreferenceStore& store);
    bool HomeTreatmentGiven() const;
    void Pay(PreferenceStore& store, int amount);
    // 5 x "Course" + `fixed`: the call's base pay.
    int BasePay(const PreferenceStore& store, int fixed) const;
    // The pay lines a home and a hospital result share, each with its own panels:
    // the base pay, the diagnosis and the difficulty.
    struct LinePanels {
        SceneObject* base;
        SceneObject* diagnosisWrong;
        SceneObject* diagnosisRight;
        SceneObject* difficulty;
    };
    void PayCommonLines(PreferenceStore& store, int base, const LinePanels& lines);

    // The diagnosis and result controls belong to panels that exist only once
    // the result is open, and a call is paid once.
    bool Opened = false;
    bool Paid = false;
};

}  // namespace ulvaro
