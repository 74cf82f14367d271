/*
 * Checks that showing a treatment's scene object has the same effect as calling the treatment
 * directly. One table pairs each object with its direct call. The main test builds two scenes
 * alike, drives one through the "show" control and the other through the direct call, and compares
 * what both leave behind. The two scenes have to be built with the same argument and prepared in
 * the same way, or differences would come from the setup and not from the trigger.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physiology/Blood.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro {
namespace {

// One row of the table. The object name serves twice: to find the scene object and, after "show ",
// to name the control that shows it.
struct Trigger {
    const char* object;
    std::function<void(CentralObject&)> direct;  // the treatment it applies
    // A null pointer makes the tests skip the count of log lines; the comparison of footprints
    // still covers procedures.
    const char* drugLine;                        // the drug's log line, or none for a procedure
};

// Built on the first call and shared by the tests. The lambdas capture nothing and get the patient
// as an argument, so one row can act on either scene. Object name, method and log line are spelled
// independently of each other (the object Ketorol calls Ketotol and logs "Ketotol"), so none of
// them can be derived from another.
const std::vector<Trigger>& allTriggers() {
    static const std::vector<Trigger> triggers = {
        {"Acizol", [](CentralObject& c) { c.drugs->Acizol(); }, "Acizol"},
        {"ActivUgol", [](CentralObject& c) { c.drugs->ActivUgol(); }, "ActivUgol"},
        {"Adrenalin", [](CentralObject& c) { c.drugs->Adrenalin(); }, "Adrenalin"},
        {"Amiodaron", [](CentralObject& c) { c.drugs->Amiodaraon(); }, "Amiodaraon"},
        {"atropin", [](CentralObject& c) { c.drugs->Atropin(); }, "Atropin"},
        {"Dopamin", [](CentralObject& c) { c.drugs->Dopamin(); }, "Dopamin"},
        {"Emoxypin", [](CentralObject& c) { c.drugs->Emoxypin(); }, "Emoxypin"},
        {"Etanzilat", [](CentralObject& c) { c.drugs->Etanzilat(); }, "Etanzilat"},
        {"Eufilin", [](CentralObject& c) { c.drugs->Eufillin(); }, "Eufillin"},
        {"Geparin", [](CentralObject& c) { c.drugs->Geparin(); }, "Geparin"},
        {"Glukoza", [](CentralObject& c) { c.drugs->Glukoza(); }, "Glukoza"},
        {"Insulin", [](CentralObject& c) { c.drugs->Insulin(); }, "Insulin"},
        {"Ketorol", [](CentralObject& c) { c.drugs->Ketotol(); }, "Ketotol"},
        {"Litich", [](CentralObject& c) { c.drugs->Litich(); }, "Litich"},
        {"Magnia", [](CentralObject& c) { c.drugs->Magnia(); }, "Magnia"},
        {"Morphine", [](CentralObject& c) { c.drugs->Morphine(); }, "Morphine"},
        {"Nitro", [](CentralObject& c) { c.drugs->Nitro(); }, "Nitro"},
        {"Streptokinaza", [](CentralObject& c) { c.drugs->Streptokinaza(); }, "Streptokinaza"},
        {"Compression", [](CentralObject& c) { c.heart->Pump(0.5f); }, nullptr},
        {"Cryo", [](CentralObject& c) { c.actions->Cryo(); }, nullptr},
        {"Konikotomiya", [](CentralObject& c) { c.actions->Koniko(); }, nullptr},
        {"OchistkaDih", [](CentralObject& c) { c.actions->Ochistka(); }, nullptr},
        {"Promivanie", [](CentralObject& c) { c.actions->Promiv(); }, nullptr},
        {"PunkziaPlevr", [](CentralObject& c) { c.actions->PlevralPunct(); }, nullptr},
        {"PunkziyaPericarda", [](CentralObject& c) { c.actions->PericardPunct(); }, nullptr},
        {"StopBleeding", [](CentralObject& c) { c.actions->StopBleed(); }, nullptr},
        {"VenoznDostup", [](CentralObject& c) { c.actions->VenoznDostup(); }, nullptr},
    };
    return triggers;
}

// What a treatment leaves behind: the log and the patient fields the
// drugs, procedures and pump strokes change.
struct Footprint {
    std::vector<std::string> log;
    std::vector<float> fields;
    // Compares the vectors element by element: log lines must agree in order as well as in text,
    // and floats must be exactly equal. A NaN in a field would make even two identical runs
    // differ.
    bool operator==(const Footprint&) const = default;
};

// Flags and the number of pending tasks are cast to float so that one vector holds everything. A
// new field only has to be added here, as both sides of a comparison are built by this function.
Footprint footprint(test::TestScene& s) {
    CentralObject& c = s.c();
    Footprint f;
    for (const auto& line : s.sink.lines()) f.log.push_back(line.text);
    const Drugs& d = *c.drugs;
    // The pending count at the end catches a trigger that schedules more or fewer tasks than the
    // direct call, even while the patient's values still agree.
    f.fields = {c.heart->HeartResource,  c.heart->PumpForceExport,  c.heart->Tamponade,
                c.heart->AntiInfarct,    c.blood->Sp02Real,         c.blood->ArtPressureD,
                c.blood->ArtPressureDtemp, c.blood->BloodLoos,      c.blood->InnerBloodLoos,
                c.blood->BloodVolumeActive, c.lungs->OxyStore,      c.lungs->PneumoToraks,
                static_cast<float>(c.lungs->Asfiksiya), static_cast<float>(c.lungs->AsfiksiyaAnaf),
                d.AdrenalinActive, d.AmiodaraonActive, d.DopaminActive, d.MagniaActive, d.NitroActive,
                static_cast<float>(s.scheduler.pending())};
    return f;
}

// A patient the treatments visibly change.
void prepare(test::TestScene& s) {
    // Starts from damaged values, because a procedure that relieves a condition the patient does
    // not have could leave the same footprint as doing nothing.
    CentralObject& c = s.c();
    c.heart->HeartResource = -3;
    c.heart->Tamponade = 0.3f;
    c.blood->BloodLoos = 1;
    c.blood->InnerBloodLoos = 0.5f;
    c.lungs->Asfiksiya = true;
    c.lungs->AsfiksiyaAnaf = true;
    c.lungs->PneumoToraks = 0.5f;
    // Comes last so that lines logged during setup do not enter the footprint or the counts of
    // drug lines.
    s.sink.clear();
}

TEST(TriggersTest, TriggerObjectsRestHiddenUntilShown) {
    test::TestScene s;
    for (const Trigger& tr : allTriggers()) {
        // Asserted, not merely expected, since the next line dereferences the pointer.
        ASSERT_NE(s.scene->find(tr.object), nullptr) << tr.object;
        EXPECT_FALSE(s.scene->find(tr.object)->activeSelf()) << tr.object;
    }
}

TEST(TriggersTest, ShowingAppliesTheTreatmentOnceAndHidesTheObject) {
    for (const Trigger& tr : allTriggers()) {
        SCOPED_TRACE(tr.object);
        // A fresh pair for each trigger keeps one treatment from carrying over into the next
        // comparison.
        test::TestScene shown{3};
        test::TestScene direct{3};
        prepare(shown);
        prepare(direct);

        // Without a successful show there is nothing to compare, so the test stops here.
        ASSERT_TRUE(shown.scene->controls.invoke(std::string("show ") + tr.object));
        tr.direct(direct.c());
        EXPECT_EQ(footprint(shown), footprint(direct));
        if (tr.drugLine) {
            EXPECT_EQ(shown.sink.count(tr.drugLine), 1u);
        }

        SceneObject& object = *shown.scene->find(tr.object);
        EXPECT_FALSE(object.activeSelf());
        // Hidden at the end could also mean never shown; the count of one tells the two apart.
        EXPECT_EQ(object.rises(), 1u);

        // Ready again: every showing is one more treatment.
        shown.scene->controls.invoke(std::string("show ") + tr.object);
        // The direct scene gets its second treatment too, so this compares the accumulated effect
        // of two, with the log twice as long.
        tr.direct(direct.c());
        EXPECT_EQ(footprint(shown), footprint(direct));
        if (tr.drugLine) {
            EXPECT_EQ(shown.sink.count(tr.drugLine), 2u);
        }
        EXPECT_FALSE(object.activeSelf());
    }
}

TEST(TriggersTest, AdrenalinShownTwiceGivesTwoDosesUpToTheCap) {
    test::TestScene s;
    s.scene->controls.invoke("show Adrenalin");
    EXPECT_EQ(s.c().drugs->AdrenalinActive, 1.0f);
    s.scene->controls.invoke("show Adrenalin");
    // Two full doses would make 2.0; the cap holds the level at 1.6. The second dose is still
    // logged, hence two lines below.
    EXPECT_EQ(s.c().drugs->AdrenalinActive, 1.6f);
    EXPECT_EQ(s.sink.count("Adrenalin"), 2u);
}

}  // namespace
}  // namespace ulvaro
