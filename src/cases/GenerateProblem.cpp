/*
 * Draws a random emergency in two stages: one number from 0 to 100 picks a band that gives the
 * call reason, and further draws pick what the patient suffers from. The reason becomes visible as
 * an activated scene object, while a condition is a member function of Sostoyaniya, passed around
 * as a pointer and run on the patient of MainCamera. Generate takes the level from the stored
 * course, and GenerateRandom goes straight to level 5. Nothing here hides an earlier reason or
 * undoes an earlier condition, so a second draw on the same patient adds to the first.
 */
#include "cases/GenerateProblem.h"

#include <initializer_list>

#include "cases/Sostoyaniya.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

namespace {

using S = Sostoyaniya;
using Condition = void (Sostoyaniya::*)();

// A row covers the values from the bound of the row before it up to, but not including, its own
// `below`, so a table's bounds must ascend: a row with a bound no higher than an earlier one could
// not be reached.
struct Row {
    float below;
    Condition condition;
};

// b = scale * r picks the first row whose bound lies above b, else the rest.
Condition weighted(float b, std::initializer_list<Row> rows, Condition rest) {
    // The first match wins, and the width of a row is its weight. With the bounds 7.6, 38.37 and
    // 69.14 of level 1, b = 50 fails the first two and returns the third; b = 80 falls to the
    // rest, whose weight is 100 - 69.14 = 30.86.
    for (const Row& row : rows)
        if (b < row.below) return row.condition;
    return rest;
}

}  // namespace

// Takes a new number at every call; the tables are laid out for values from 0 to 1.
float GenerateProblem::r() { return MainCamera->random().value(); }

Sostoyaniya& GenerateProblem::patient() { return *MainCamera->sostoyaniya; }

void GenerateProblem::apply(Condition c) { (patient().*c)(); }

void GenerateProblem::show(SceneObject* reason) {
    if (reason) reason->SetActive(true);
}

// Asks the scene objects themselves, since the draw stores no reason. If several are active, the
// first in this list wins: with DTP and FeelBad both shown, the name of DTP is returned.
std::string GenerateProblem::shownReason() const {
    for (SceneObject* o : {DTP, Fire, Padenie, UdarTokom, Utoplenie, NapadenieSOrujiem, PoteryaSoznaniya, FeelBad})
        if (o && o->activeSelf()) return o->name();
    return "none";
}

void GenerateProblem::Generate() {
    MainCamera->log().info("Generate");
    // The speed is set to 0 before the draw, so the conditions are written while game time stands
    // still.
    MainCamera->scheduler().setSpeed(0);
    // Each test reads the course anew; a course outside 0..5 (-1 before the
    // basic exam) brings a patient with nothing.
    PreferenceStore& store = MainCamera->store();
    if (store.getInt(keys::Course) == 0) Generate0();
    if (store.getInt(keys::Course) == 1) Generate1();
    if (store.getInt(keys::Course) == 2) Generate2();
    if (store.getInt(keys::Course) == 3) Generate3();
    if (store.getInt(keys::Course) == 4) Generate4();
    if (store.getInt(keys::Course) == 5) Generate5();
}

void GenerateProblem::GenerateRandom() { Generate5(); }

// A drowning: fibrillation may come first, asphyxia ends the draw.
void GenerateProblem::drowning() {
    // A pass that applies nothing has the chance 0.667 * 0.334 = 0.223 and is repeated. Of the
    // passes that count, about 57% give asphyxia alone, 29% both conditions and 14% fibrillation
    // alone.
    for (;;) {
        bool fibrillation = false;
        if (r() < 0.333f) {
            apply(&S::VentricalFibrillation);
            fibrillation = true;
        }
        if (r() < 0.666f) {
            // When fibrillation came first, Asfiksiya overwrites the Sp02Real, BrainResource and
            // HeartResource it set, while FebrillVentrical stays true. Swapping the two would
            // leave the other set of values.
            apply(&S::Asfiksiya);
            return;
        }
        if (fibrillation) return;
    }
}

// Accidents, falls and assaults: a pass either ends the draw or applies
// nothing, so every condition comes at most once and at least one comes.
void GenerateProblem::injury(const Injury& d) {
    // At least one chance must be above 0, or the loop could not end. With the level 1 values,
    // 0.58 for bleeding and 0.42 for the final condition, a pass stays empty with 0.42 * 0.58 =
    // 0.2436 and is drawn again.
    for (;;) {
        bool any = false;
        // An empty optional skips the test before r() is called, so it uses up no number.
        if (d.bleeding && r() < *d.bleeding) {
            apply(&S::Bleeding);
            any = true;
        }
        if (d.head && r() < *d.head) {
            apply(&S::Cherepno);
            any = true;
        }
        if (d.pneumo && r() < *d.pneumo) {
            apply(&S::PneumoToraks);
            any = true;
        }
        // The final condition is tested even when others were applied, so it can join them.
        if (r() < d.finalP) {
            apply(d.final);
            return;
        }
        // Stopping here keeps a condition from being applied twice, which would add its difficulty
        // and symptoms again.
        if (any) return;
    }
}

// Works like injury, with a fixed 0.9 for COpoisoning. At level 4 a pass stays empty with 0.1 *
// 0.75 * 0.75 = 0.056. If Cherepno follows COpoisoning, it replaces the BrainResource that was
// just set, so the order of the tests matters.
void GenerateProblem::fire(float head, float inner) {
    for (;;) {
        bool any = false;
        if (r() < 0.9f) {
            apply(&S::COpoisoning);
            any = true;
        }
        if (r() < head) {
            apply(&S::Cherepno);
            any = true;
        }
        if (r() < inner) {
            apply(&S::InnerBleeding);
            return;
        }
        if (any) return;
    }
}

// In every level the top band draws again, logging the level line anew.

void GenerateProblem::Generate0() {
    // The bounds add up, so a band's chance is the distance to the bound before it: 41 for
    // FeelBad, from 17 to 58. Values from 99 up show nothing and are drawn again, which spreads
    // their share over the other bands in proportion.
    for (;;) {
        MainCamera->log().info("Generate0");
        const float a = 100.0f * r();
        if (a < 9.0f) {
            show(UdarTokom);
            apply(&S::VentricalFibrillation);
        } else if (a < 17.0f) {
            show(Utoplenie);
            // At this level drowning means fibrillation alone; the levels above use drowning(),
            // where asphyxia can come too.
            apply(&S::VentricalFibrillation);
        } else if (a < 58.0f) {
            show(FeelBad);
            apply(r() < 0.8f ? &S::FibrilationPredserdiy : &S::VentricalFibrillation);
        } else if (a < 66.0f) {
            show(PoteryaSoznaniya);
            apply(&S::VentricalFibrillation);
        } else if (a < 77.0f) {
            show(DTP);
            apply(&S::Bleeding);
        } else if (a < 88.0f) {
            show(Padenie);
            apply(&S::Bleeding);
        } else if (a < 99.0f) {
            show(NapadenieSOrujiem);
            apply(&S::Bleeding);
        } else {
            continue;
        }
        return;
    }
}

void GenerateProblem::Generate1() {
    // Cherepno is the final condition here, so the head chance must stay empty; with both set, one
    // pass could apply it twice.
    const Injury accident{0.58f, std::nullopt, std::nullopt, 0.42f, &S::Cherepno};
    for (;;) {
        MainCamera->log().info("Generate1");
        const float a = 100.0f * r();
        if (a < 3.55f) {
            show(UdarTokom);
            apply(&S::VentricalFibrillation);
        } else if (a < 14.2f) {
            show(Utoplenie);
            drowning();
        } else if (a < 60.35f) {
            show(FeelBad);
            apply(weighted(100.0f * r(),
                           {{7.6f, &S::VentricalFibrillation},
                            {38.37f, &S::Infarct},
                            {69.14f, &S::FibrilationPredserdiy}},
                           &S::Stenocardiya));
        } else if (a < 71.0f) {
            show(PoteryaSoznaniya);
            apply(100.0f * r() > 66.6f ? &S::Asfiksiya : &S::VentricalFibrillation);
        } else if (a < 79.28f) {
            show(DTP);
            injury(accident);
        } else if (a < 87.56f) {
            show(Padenie);
            injury(accident);
        } else if (a < 95.84f) {
            show(NapadenieSOrujiem);
            injury(accident);
        } else if (a < 99.39f) {
            show(Fire);
            // Levels 1 to 3 give a fire victim Cherepno alone; fire() is used from level 4 on.
            apply(&S::Cherepno);
        } else {
            continue;
        }
        return;
    }
}

void GenerateProblem::Generate2() {
    const Injury accident{0.36f, 0.27f, std::nullopt, 0.36f, &S::PneumoToraks};
    for (;;) {
        MainCamera->log().info("Generate2");
        const float a = 100.0f * r();
        if (a < 1.66f) {
            show(UdarTokom);
            apply(&S::VentricalFibrillation);
        } else if (a < 14.2f) {
            show(Utoplenie);
            drowning();
        } else if (a < 60.35f) {
            show(FeelBad);
            // This table is in fractions of 1, so r() is used without a factor; the rest,
            // Lihoradka, gets 1 - 0.7943 = 0.2057.
            apply(weighted(r(),
                           {{0.0475791f, &S::VentricalFibrillation},
                            {0.14273f, &S::ONMK},
                            {0.393f, &S::Infarct},
                            {0.4484f, &S::Septical},
                            {0.63893f, &S::FibrilationPredserdiy},
                            {0.7943f, &S::Stenocardiya}},
                           &S::Lihoradka));
        } else if (a < 71.0f) {
            // The thresholds below are not bounds on one number, so the shares multiply:
            // VentricalFibrillation gets 0.143, ONMK 0.85715 * 0.42856 = 0.367, Septical 0.350 and
            // Asfiksiya 0.140.
            show(PoteryaSoznaniya);
            // Each test of the chain takes its own draw.
            if (r() < 0.14285f)
                apply(&S::VentricalFibrillation);
            else if (r() < 0.42856f)
                apply(&S::ONMK);
            else if (r() < 0.71427f)
                apply(&S::Septical);
            else
                apply(&S::Asfiksiya);
        } else if (a < 79.33f) {
            show(DTP);
            injury(accident);
        } else if (a < 87.66f) {
            show(Padenie);
            injury(accident);
        } else if (a < 95.99f) {
            show(NapadenieSOrujiem);
            injury(accident);
        } else if (a < 98.26f) {
            show(Fire);
            apply(&S::Cherepno);
        } else {
            continue;
        }
        return;
    }
}

namespace {

// Loss of consciousness at levels 3 and 4.
Condition unconscious34(float b) {
    // `b` must come scaled to 21.64, which leaves 21.64 - 18.31 = 3.33 for HeartTamponade; a draw
    // up to 100 would mostly land there. Half the range, 10.82, gives Asfiksiya.
    return weighted(b,
                    {{1.66f, &S::VentricalFibrillation},
                     {4.99f, &S::ONMK},
                     {8.32f, &S::Septical},
                     {11.65f, &S::Asfiksiya},
                     {14.98f, &S::GipoGlick},
                     {18.31f, &S::GiperGlick}},
                    &S::HeartTamponade);
}

}  // namespace

void GenerateProblem::Generate3() {
    const Injury accident{0.36f, 0.27f, std::nullopt, 0.36f, &S::PneumoToraks};
    for (;;) {
        MainCamera->log().info("Generate3");
        const float a = 100.0f * r();
        if (a < 1.66f) {
            show(UdarTokom);
            apply(&S::VentricalFibrillation);
        } else if (a < 6.66f) {
            show(Utoplenie);
            drowning();
        } else if (a < 58.27f) {
            show(FeelBad);
            // The factor is the width of the FeelBad band, 58.27 - 6.66, so the inner weights are
            // in percent of the outer draw: Infarct has 11.65 - 4.99 = 6.66. Changing a band or a
            // row means checking the factor too, since GiperCriz takes whatever is left, here also
            // 6.66.
            apply(weighted(51.61f * r(),
                           {{1.66f, &S::VentricalFibrillation},
                            {4.99f, &S::ONMK},
                            {11.65f, &S::Infarct},
                            {14.98f, &S::Septical},
                            {21.64f, &S::FibrilationPredserdiy},
                            {28.3f, &S::Stenocardiya},
                            {34.96f, &S::Lihoradka},
                            {38.29f, &S::GipoGlick},
                            {41.62f, &S::GiperGlick},
                            {44.95f, &S::HeartTamponade}},
                           &S::GiperCriz));
        } else if (a < 79.91f) {
            show(PoteryaSoznaniya);
            apply(unconscious34(21.64f * r()));
        } else if (a < 86.01f) {
            show(DTP);
            injury(accident);
        } else if (a < 92.11f) {
            show(Padenie);
            injury(accident);
        } else if (a < 98.21f) {
            show(NapadenieSOrujiem);
            injury(accident);
        } else if (a < 99.87f) {
            show(Fire);
            apply(&S::Cherepno);
        } else {
            continue;
        }
        return;
    }
}

void GenerateProblem::Generate4() {
    const Injury accident{0.36f, 0.27f, 0.36f, 0.36f, &S::InnerBleeding};
    for (;;) {
        MainCamera->log().info("Generate4");
        const float a = 100.0f * r();
        if (a < 1.32f) {
            show(UdarTokom);
            apply(&S::VentricalFibrillation);
        } else if (a < 5.27f) {
            show(Utoplenie);
            drowning();
        } else if (a < 56.56f) {
            show(FeelBad);
            apply(weighted(51.29f * r(),
                           {{1.32f, &S::VentricalFibrillation},
                            {3.95f, &S::ONMK},
                            {9.21f, &S::Infarct},
                            {11.84f, &S::Septical},
                            {17.1f, &S::FibrilationPredserdiy},
                            {22.36f, &S::Stenocardiya},
                            {27.62f, &S::Lihoradka},
                            {30.25f, &S::GipoGlick},
                            {32.88f, &S::GiperGlick},
                            {35.51f, &S::HeartTamponade},
                            {40.77f, &S::GiperCriz},
                            {46.03f, &S::HOBL}},
                           &S::Poisoning));
        } else if (a < 73.66f) {
            show(PoteryaSoznaniya);
            // The factor belongs to the table of unconscious34, not to this band, which is 17.1
            // wide; it must stay 21.64 for the shares to match level 3.
            apply(unconscious34(21.64f * r()));
        } else if (a < 79.8f) {
            show(DTP);
            injury(accident);
        } else if (a < 85.94f) {
            show(Padenie);
            injury(accident);
        } else if (a < 92.08f) {
            show(NapadenieSOrujiem);
            injury(accident);
        } else if (a < 99.98f) {
            show(Fire);
            fire(0.25f, 0.25f);
        } else {
            continue;
        }
        return;
    }
}

void GenerateProblem::Generate5() {
    for (;;) {
        MainCamera->log().info("Generate5");
        const float a = 100.0f * r();
        if (a < 2.66f) {
            show(UdarTokom);
            apply(r() < 0.6f ? &S::Obmorok : &S::VentricalFibrillation);
        } else if (a < 6.07f) {
            show(Utoplenie);
            drowning();
        } else if (a < 56.4f) {
            show(FeelBad);
            apply(weighted(51.29f * r(),
                           {{1.14f, &S::VentricalFibrillation},
                            {3.41f, &S::ONMK},
                            {7.95f, &S::Infarct},
                            {10.22f, &S::Septical},
                            {14.76f, &S::FibrilationPredserdiy},
                            {19.3f, &S::Stenocardiya},
                            {23.84f, &S::Lihoradka},
                            {26.11f, &S::GipoGlick},
                            {28.38f, &S::GiperGlick},
                            {30.65f, &S::HeartTamponade},
                            {35.19f, &S::GiperCriz},
                            {39.73f, &S::HOBL},
                            {44.27f, &S::Poisoning},
                            {46.54f, &S::TELA},
                            {48.81f, &S::LungsOtek}},
                           &S::Obmorok));
        } else if (a < 77.22f) {
            show(PoteryaSoznaniya);
            apply(weighted(21.64f * r(),
                           {{1.14f, &S::VentricalFibrillation},
                            {3.41f, &S::ONMK},
                            {5.68f, &S::Septical},
                            {7.95f, &S::Asfiksiya},
                            {10.22f, &S::GipoGlick},
                            {12.49f, &S::GiperGlick},
                            {14.76f, &S::HeartTamponade},
                            {17.03f, &S::TELA},
                            {19.3f, &S::LungsOtek}},
                           &S::Obmorok));
        } else if (a < 82.54f) {
            show(DTP);
            // The chances differ by call reason at this level. Here a pass gives nothing with 0.6
            // to the fourth power, 0.13; for the fall below it is 0.7 * 0.3 * 0.7 * 0.3 = 0.044.
            injury({0.4f, 0.4f, 0.4f, 0.4f, &S::InnerBleeding});
        } else if (a < 87.86f) {
            show(Padenie);
            injury({0.3f, 0.7f, 0.3f, 0.7f, &S::InnerBleeding});
        } else if (a < 93.18f) {
            show(NapadenieSOrujiem);
            injury({0.7f, 0.6f, 0.4f, 0.5f, &S::InnerBleeding});
        } else if (a < 100.0f) {
            show(Fire);
            fire(0.4f, 0.4f);
        } else {
            // The last bound is 100, so this branch is reached just when the scaled draw is 100 or
            // more.
            continue;
        }
        return;
    }
}

}  // namespace ulvaro
