/*
 * Builds the patient record and the problem generator of one scene and ties both to the scene's
 * objects and controls by name. wireSostoyaniya is the entry point: it adds each object to the
 * scene, stores its pointer in the central object, gives it the way back through MainCamera, and
 * then hands it to its wire function. Those functions fill the object pointers first and then
 * register the operations as named controls, so a control pressed later finds its labels in place.
 */
#include <string>

#include "cases/GenerateProblem.h"
#include "cases/Sostoyaniya.h"
#include "flow/GameScene.h"

namespace ulvaro {

namespace {

// An object whose text, when the content has one, is the text of its name;
// hidden until the call shows it.
SceneObject& fromContent(GameScene& scene, const std::string& name, bool shown = false) {
    // A label starts hidden unless the caller passes true for shown.
    return scene.labelled(name, shown);
}

// Sets every scene pointer of the record except MainCamera, which wireSostoyaniya assigns.
// OnCondition stays empty here.
void wirePatient(GameScene& scene, Sostoyaniya& p) {
    p.PacientPanel = &fromContent(scene, "PacientPanel");
    // Age comes from object() and not labelled(), so no content text is asked for under its name.
    p.Age = &scene.object("Age");
    p.GenderM = &fromContent(scene, "GenderM");
    p.GenderF = &fromContent(scene, "GenderF");
    // The symptom line starts visible, since its own text is the beginning that the symptoms are
    // appended to.
    p.Symptoms = &fromContent(scene, "Symptoms", true);
    // Object names count from 1 and the arrays from 0: i = 0 takes Name1, About1 and Avatar1, and
    // i = 13 takes Name14, About14 and Avatar14. The bound has to match the size of the three
    // arrays.
    for (std::size_t i = 0; i < 14; ++i) {
        const std::string n = std::to_string(i + 1);
        p.Name[i] = &fromContent(scene, "Name" + n);
        p.About[i] = &fromContent(scene, "About" + n);
        p.Avatar[i] = &fromContent(scene, "Avatar" + n);
    }
    p.Telo = &scene.object("Telo");
    // The clean material is set on the object itself, while the bloodied one is only stored by
    // name for a later swap.
    p.Telo->material = "Body";
    p.Blood = "BodyBlood";
    // Slot 0 holds "s1" and slot 21 holds "s22", so marker number n is found at index n - 1.
    for (std::size_t i = 0; i < p.s.size(); ++i) p.s[i] = &fromContent(scene, "s" + std::to_string(i + 1));

    // The symptom phrases are only read into the symptom line.
    const std::pair<const char*, SceneObject* Sostoyaniya::*> symptoms[] = {
        {"S_Pulse", &Sostoyaniya::S_Pulse},
        {"S_HolodniyPot", &Sostoyaniya::S_HolodniyPot},
        {"S_BlednayaKoja", &Sostoyaniya::S_BlednayaKoja},
        {"S_Odishka", &Sostoyaniya::S_Odishka},
        {"S_BolVGrudi", &Sostoyaniya::S_BolVGrudi},
        {"S_KashelSMokrotoy", &Sostoyaniya::S_KashelSMokrotoy},
        {"S_BoleznLegkih", &Sostoyaniya::S_BoleznLegkih},
        {"S_Slabost", &Sostoyaniya::S_Slabost},
        {"S_ProblemiSRechyu", &Sostoyaniya::S_ProblemiSRechyu},
        {"S_Onemenie", &Sostoyaniya::S_Onemenie},
        {"RvotaKrovu", &Sostoyaniya::RvotaKrovu},
        {"S_Jajda", &Sostoyaniya::S_Jajda},
        {"S_ZabilInsulin", &Sostoyaniya::S_ZabilInsulin},
        {"S_Oznob", &Sostoyaniya::S_Oznob},
        {"S_Toshnota", &Sostoyaniya::S_Toshnota},
        {"S_Golovokrug", &Sostoyaniya::S_Golovokrug},
        {"S_GolovnayaBol", &Sostoyaniya::S_GolovnayaBol},
        {"S_RozovayaPena", &Sostoyaniya::S_RozovayaPena},
        {"S_BagrovoeLico", &Sostoyaniya::S_BagrovoeLico},
        {"S_SinushnayaKoja", &Sostoyaniya::S_SinushnayaKoja},
        {"S_Udushe", &Sostoyaniya::S_Udushe},
        {"S_BolVGrudiPriVdohe", &Sostoyaniya::S_BolVGrudiPriVdohe},
        {"S_BilObmorok", &Sostoyaniya::S_BilObmorok},
        {"S_Rvota", &Sostoyaniya::S_Rvota},
        {"S_BolVJivote", &Sostoyaniya::S_BolVJivote},
    };
    // Each entry pairs an object name with the member that receives it, so a new symptom field
    // needs a row in the table or it stays null.
    for (const auto& [name, field] : symptoms) p.*field = &fromContent(scene, name);

    // The names here are the control names under which the operations can be called.
    const std::pair<const char*, void (Sostoyaniya::*)()> operations[] = {
        {"VentricalFibrillation", &Sostoyaniya::VentricalFibrillation},
        {"Bleeding", &Sostoyaniya::Bleeding},
        {"TELA", &Sostoyaniya::TELA},
        {"HOBL", &Sostoyaniya::HOBL},
        {"ONMK", &Sostoyaniya::ONMK},
        {"Infarct", &Sostoyaniya::Infarct},
        {"InnerBleeding", &Sostoyaniya::InnerBleeding},
        {"GipoGlick", &Sostoyaniya::GipoGlick},
        {"GiperGlick", &Sostoyaniya::GiperGlick},
        {"Septical", &Sostoyaniya::Septical},
        {"Cherepno", &Sostoyaniya::Cherepno},
        {"HeartTamponade", &Sostoyaniya::HeartTamponade},
        {"LungsOtek", &Sostoyaniya::LungsOtek},
        {"Asfiksiya", &Sostoyaniya::Asfiksiya},
        {"COpoisoning", &Sostoyaniya::COpoisoning},
        {"PneumoToraks", &Sostoyaniya::PneumoToraks},
        {"Obmorok", &Sostoyaniya::Obmorok},
        {"FibrilationPredserdiy", &Sostoyaniya::FibrilationPredserdiy},
        {"Stenocardiya", &Sostoyaniya::Stenocardiya},
        {"Lihoradka", &Sostoyaniya::Lihoradka},
        {"Poisoning", &Sostoyaniya::Poisoning},
        {"GiperCriz", &Sostoyaniya::GiperCriz},
        {"Anafilact", &Sostoyaniya::Anafilact},
    };
    // The lambda outlives this function, so op is copied out of the local table. p is held by
    // reference, which ties these controls to the lifetime of the record in the scene.
    for (const auto& [name, op] : operations) scene.controls.add(name, [&p, op = op] { (p.*op)(); });
}

// Works as wirePatient does, for the generator: the labels first, all of them hidden, then the
// operations as controls.
void wireGenerator(GameScene& scene, GenerateProblem& g) {
    g.DTP = &fromContent(scene, "DTP");
    g.Fire = &fromContent(scene, "Fire");
    g.Padenie = &fromContent(scene, "Padenie");
    g.UdarTokom = &fromContent(scene, "UdarTokom");
    g.Utoplenie = &fromContent(scene, "Utoplenie");
    g.NapadenieSOrujiem = &fromContent(scene, "NapadenieSOrujiem");
    g.PoteryaSoznaniya = &fromContent(scene, "PoteryaSoznaniya");
    g.FeelBad = &fromContent(scene, "FeelBad");

    const std::pair<const char*, void (GenerateProblem::*)()> operations[] = {
        {"Generate", &GenerateProblem::Generate},   {"GenerateRandom", &GenerateProblem::GenerateRandom},
        {"Generate0", &GenerateProblem::Generate0}, {"Generate1", &GenerateProblem::Generate1},
        {"Generate2", &GenerateProblem::Generate2}, {"Generate3", &GenerateProblem::Generate3},
        {"Generate4", &GenerateProblem::Generate4}, {"Generate5", &GenerateProblem::Generate5},
    };
    // As with the patient's controls, the member pointer is copied and the generator is
    // referenced, so g has to live as long as its controls are used.
    for (const auto& [name, op] : operations) scene.controls.add(name, [&g, op = op] { (g.*op)(); });
}

}  // namespace

// The central object's two pointers are set here, so code that reaches the patient or the
// generator through it can run only after this call.
void wireSostoyaniya(GameScene& scene) {
    CentralObject& c = scene.central;
    c.sostoyaniya = &scene.add<Sostoyaniya>();
    // Condition operations reach the physiology through this pointer. Anafilact, for one,
    // dereferences it without a check.
    c.sostoyaniya->MainCamera = &c;
    wirePatient(scene, *c.sostoyaniya);
    c.generateProblem = &scene.add<GenerateProblem>();
    c.generateProblem->MainCamera = &c;
    wireGenerator(scene, *c.generateProblem);
}

}  // namespace ulvaro
