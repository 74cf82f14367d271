/*
 * Generates the heartbeat and its ECG from a reserve that low saturation wears down. The 0.5 tick
 * derives the instability factors KVessel and KVentrical from the reserve and may start or end
 * fibrillation; the 0.1 tick decides when an impulse is due; the 0.05 tick draws the waves sample
 * by sample. Beats, fibrillation and compressions all end in Pump, which moves oxygen from the
 * lungs to the blood and lifts the pressure. The ticks talk through flags: one raises an impulse
 * or a shock, and Impulse clears it once the wave is complete.
 */
#include "physiology/Heart.h"

#include <algorithm>
#include <cmath>

#include "cases/Sostoyaniya.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Lungs.h"
#include "treatment/Drugs.h"

namespace ulvaro {

namespace {

// Defibrillation success by the heart's reserve (plus amiodarone) and the
// waveform; 0 means the shock cannot convert and no chance is drawn.
float shockChance(float E, bool biphasic) {
    // The limits are exclusive, so exactly 50 falls into the next band. A reserve of 28 with full
    // amiodarone counts as 38 and lifts a biphasic shock from 0.3 to 0.5.
    if (E > 50.0f) return biphasic ? 0.6f : 0.45f;
    if (E > 40.0f) return biphasic ? 0.5f : 0.43f;
    if (E > 35.0f) return biphasic ? 0.5f : 0.4f;
    if (E > 30.0f) return biphasic ? 0.4f : 0.3f;
    if (E > 25.0f) return biphasic ? 0.3f : 0.2f;
    if (E > 20.0f) return 0.05f;
    return 0.0f;
}

}  // namespace

void Heart::Start() {
    Scheduler& s = MainCamera->scheduler();
    s.repeat(0, 0.05, [this] { Impulse(); });
    s.repeat(0, 0.1, [this] { Rhytm01(); });
    s.repeat(0, 0.5, [this] { Rhytm05(); });
    HeartResource = 100.0f;
    personHR = MainCamera->random().value() * 0.3f - 0.15f;
}

void Heart::Rhytm01() {
    Random& rnd = MainCamera->random();
    const float adrenalin = MainCamera->drugs->AdrenalinActive;

    // Blood adds its own 0.5 to this share, so a reserve of -50 brings the total draw to zero
    // rather than below it.
    Rashod = HeartResource * 0.01f;
    if (Rashod == 0.0f) Rashod = 0.001f;  // a spent heart still draws a trace of oxygen

    // The floor limits slowing: however negative the tone, it lengthens the atrial interval by at
    // most 0.15.
    HeartSimp = std::max(MainCamera->brain->Sympatic, -0.15f);

    // The limit is drawn anew each tick. With no tone, adrenaline or personal offset it lies
    // between 0.53 and 1.03.
    const float Ta = personHR + 0.78f + 0.5f * rnd.value() - 0.25f - HeartSimp - 0.5f * adrenalin;
    if (R_vessel_impulse > Ta) {
        VesselImpulse = true;
        R_vessel_impulse = 0.0f;
    }

    if (FebrillVessel) {
        // The ventricles run on their own irregular timer.
        const float Tv = (personHR + 1.0f) + 0.5f * rnd.value() - 0.25f - 0.5f * HeartSimp - 0.5f * adrenalin;
        if (R_ventrical_impulse > Tv) {
            VentricalImpulse = true;
            R_ventrical_impulse = 0.0f;
            if (XVentrical > 0.8f) XVentrical = 0.0f;
        }
    } else if (VesselImpulse) {
        // A complex that has not reached its stroke is left running, so a new impulse cannot cut
        // the stroke off.
        VentricalImpulse = true;
        if (XVentrical > 0.8f) XVentrical = 0.0f;  // a complex in its T wave restarts
    }

    // The chance grows as the reserve falls: 0.0006 per tick at a reserve of 100, about 0.02 at
    // 50.
    if (rnd.value() < (KVentrical + 1.0f) * 0.02f) Extrasystole = true;

    // A compression empties this to 0 and five ticks refill it, so compressions that follow too
    // quickly are weaker: after two ticks only 0.48 is back.
    if (PumpPotention < 1.0f) PumpPotention += 0.24f;
}

void Heart::Rhytm05() {
    Random& rnd = MainCamera->random();
    const Drugs& drugs = *MainCamera->drugs;
    const float sp = MainCamera->blood->Sp02Real;

    if (Tamponade != 0.0f) Tamponade += 0.003f;

    // (100 - reserve) x 0.02 - 0.97, rounded once, so that the bands of the
    // reserve (51.5, 36.5, 26.5, 20.5, 2) fall exactly on their edges.
    KVentrical = ((100.0f - HeartResource) * 2.0f - 97.0f) / 100.0f;

    // In this form the reserve has no say: KVessel falls only through amiodarone, and the rhythm
    // ends once it drops below 0.1.
    if (FebrillVesselVrojdennaya) {
        KVessel -= 0.02f * drugs.AmiodaraonActive;
        if (KVessel < 0.1f) FebrillVessel = false;
    } else {
        KVessel = (50.0f - HeartResource) * 0.02f;
    }
    if (KVessel < 0.0f) KVessel = 0.0f;

    // Between reserves of 20.5 and 51.5 the oxygen-starved heart loses reserve at a fifth of the
    // usual speed.
    DiffiPause = (KVentrical > 0.0f && KVentrical < 0.62f) ? 0.2f : 1.0f;

    // At 27.5 % saturation a tick costs 0.5, or 0.1 in the slow band. From 55 to 60 % these two
    // lines change nothing.
    if (sp < 55.0f) HeartResource -= DiffiPause * (55.0f - sp) / 55.0f;
    if (sp > 60.0f && HeartResource < 100.0f) HeartResource += 3.0f * (sp - 50.0f) / 60.0f;

    if (Infarct != 0.0f) {
        if (drugs.GeparinActive == 0.0f) Infarctnew += 0.004f;
        Infarctnew -= 0.009f * drugs.StreptokinazaActive;
        // The loss is proportional to what is left: a reserve of 100 with Infarctnew 0.5 and
        // AntiInfarct 1 loses 0.95 per tick.
        HeartResource -= AntiInfarct * HeartResource * 0.01f * 1.9f * Infarctnew;
    }

    HeartResource = std::clamp(HeartResource, -50.0f, 100.0f);

    const float kv1 = KVentrical + 1.0f;
    // The square must exceed 0.36, so a reserve of 71.5 or more cannot fibrillate by itself. At 50
    // the two draws together give about 3 % per tick.
    if (rnd.value() * kv1 * kv1 > 0.36f && rnd.value() > 0.95f) FebrillVentrical = true;

    if (rnd.value() * KVessel * KVessel > 0.3f && rnd.value() > 0.92f) FebrillVessel = true;

    // Recovery needs KVessel below 0.3, which here means a reserve above 35.
    if (KVessel < 0.3f * rnd.value() && rnd.value() > 0.9f && !FebrillVesselVrojdennaya) FebrillVessel = false;
}

void Heart::Impulse() {
    Random& rnd = MainCamera->random();

    // Summed before the waves advance, so each sample shows the previous step. The shock blocks
    // below overwrite it.
    Voltage = NoiseECG + VesselECG + VentricalECG + CPRECG;

    R_vessel_impulse += 0.05f;
    R_ventrical_impulse += 0.05f;

    // Atrial wave: one P sample in sinus rhythm, redrawn waves in fibrillation.
    if (VesselImpulse || FebrillVessel) {
        Y += 0.6f;
        VesselECG = Y;
        XVessel += 1.0f;
        if (FebrillVessel) {
            const float r = rnd.value();
            // The weaker the factor, the more samples stay flat: about 80 % at KVessel 0, none at
            // 1.
            if (r > 0.8f * KVessel + 0.2f) {
                VesselECG = 0.0f;
            } else {
                VesselECG = rnd.value() * (0.4f * KVessel + 1.1f) - 0.4f * (KVessel + 0.1f);
            }
        }
        if (XVessel > 1.0f && !FebrillVessel) {
            XVessel = 0.0f;
            VesselECG = 0.0f;
            Y = 0.0f;
            VesselImpulse = false;
        }
    }

    if (CPRimpulse) compressionStep();

    // Fibrillation takes precedence; a pending impulse keeps its flag and its complex resumes
    // after conversion.
    if (FebrillVentrical) {
        fibrillationStep();
    } else if (VentricalImpulse) {
        complexStep();
    }

    if (DefibMono) {
        D += 1.0f;
        // The shock acts once, on the third sample, while the pulse is drawn for 30. D counts
        // whole numbers, so the equality tests are exact.
        if (D == 3.0f) DefibMonoF();
        if (D < 6.0f) {
            Voltage = 13.0f;
        } else if (D < 30.0f) {
            const float v = (24.0f - (D - 6.0f)) * 13.0f / 24.0f;
            Voltage = v * v / 13.0f;
        }
        if (D == 30.0f) {
            D = 0.0f;
            Voltage = 0.0f;
            DefibMono = false;
        }
    }

    if (DefibBi) {
        D += 1.0f;
        if (D == 3.0f) DefibBiF();
        if (D < 4.0f) {
            Voltage = 10.0f;
        } else if (D < 8.0f) {
            Voltage = -7.0f;
        } else if (D < 32.0f) {
            const float v = (24.0f - (D - 6.0f)) * 7.0f / 24.0f;
            Voltage = -(v * v) / 7.0f;
        }
        if (D == 32.0f) {
            D = 0.0f;
            Voltage = 0.0f;
            DefibBi = false;
        }
    }

    NoiseECG = 0.09f * rnd.value();
}

void Heart::compressionStep() {
    const float P = PumpPotention;
    C += 1.0f;
    if (C == 1.0f) {
        CPRECG = 3.0f * P;
    } else if (C == 2.0f) {
        CPRECG = 6.0f * P;
    } else if (C == 3.0f) {
        CPRECG = 7.0f * P;
        // The stroke falls on the peak sample. P was read on entry, so emptying PumpPotention
        // affects only the samples after this one.
        Pump(0.45f * P + 0.3f * Infarct);
        PumpPotention = 0.0f;
    } else if (C == 4.0f) {
        CPRECG = 6.0f * P;
    } else if (C == 5.0f) {
        C = 0.0f;
        CPRimpulse = false;
        CPRECG = 3.0f * P;
    }
}

void Heart::fibrillationStep() {
    Random& rnd = MainCamera->random();

    // x is shared with complexStep, so a leftover of 0.6 or more simply closes this cycle on its
    // first step.
    x += 0.1f;
    if (x >= 0.6f) {
        x = 0.0f;
        y = 0.0f;
        // The weak output fades from 0.15 at KVentrical 0 to 0.01 near 0.5; beyond that nothing is
        // pumped.
        if (KVentrical >= 0.0f && KVentrical < 0.5f) Pump(0.15f - 0.28f * KVentrical);
        if (KVentrical < 0.0f) Pump(0.18f);
    } else if (x >= 0.5f) {
        y -= 1.6f;
    } else if (x >= 0.4f) {
        y -= 0.8f;
    } else if (x >= 0.3f) {
        // plateau
    } else if (x >= 0.2f) {
        y += 0.8f;
    } else if (x >= 0.1f) {
        y += 1.6f;
    }

    if (KVentrical > 0.3f) VesselECG = 0.0f;
    if (KVentrical > 0.99f) {
        VentricalECG = 0.0f;  // asystole: only noise remains
    } else if (KVentrical > 0.6f) {
        VentricalECG = rnd.value() * 5.5f * (1.0f - KVentrical);
    } else if (KVentrical > 0.0f) {
        // Two named draws fix their order, which a single expression would leave to the compiler.
        const float r1 = rnd.value();
        const float r2 = rnd.value();
        VentricalECG = y * (2.0f * r1 + 2.5f) * (1.0f - 10.0f * KVentrical / 6.0f) + 9.0f * r2 * KVentrical - 3.0f;
    } else {
        VentricalECG = 2.5f * y - 3.0f;
    }
}

void Heart::complexStep() {
    const float kv = std::fabs(KVentrical);

    // The phase is summed in float: the eighth step must reach 0.8.
    XVentrical += 0.1f;
    x += 0.1f;
    if (XVentrical > 1.1f) {
        VentricalImpulse = false;
        XVentrical = 0.0f;
        x = 0.0f;
        y = 0.0f;
    } else if (XVentrical >= 0.9f) {
        y += Infarct > 0.0f ? -0.26f : 0.26f;
    } else if (XVentrical >= 0.8f) {
        // With an infarct y keeps its offset, which raises the segment after the spike: at full
        // reserve and Infarct 0.5, y stays at 1.15 instead of 0.
        if (Infarct == 0.0f) y = 0.0f;
        Pump(0.3f + 0.005f * HeartResource + 0.3f * kv);
    } else if (XVentrical >= 0.7f) {
        y -= kv + 3.4f - 4.1f * Infarct;
    } else if (XVentrical >= 0.6f) {
        y += kv + 3.0f;
    } else if (XVentrical >= 0.5f) {
        y -= 0.5f;
    } else {
        y = 0.0f;
    }

    // Z climbs to 6, falls to -6 and returns to 0 over nine steps; the tenth pumps. It advances
    // only while a complex is running.
    if (Extrasystole) {
        z += 1.0f;
        if (z > 9.0f) {
            Z = 0.0f;
            z = 0.0f;
            Pump(0.3f + 0.2f * kv);
            Extrasystole = false;
        } else if (z <= 3.0f) {
            Z += 2.0f;
        } else if (z <= 6.0f) {
            Z -= 4.0f;
        } else {
            Z += 2.0f;
        }
    }
    VentricalECG = 1.7f * y + Z;
}

void Heart::shock(bool biphasic) {
    const float E = HeartResource + 10.0f * MainCamera->drugs->AmiodaraonActive;
    Random& rnd = MainCamera->random();
    if (FebrillVentrical) {
        const float p = shockChance(E, biphasic);
        if (p > 0.0f && rnd.value() < p) FebrillVentrical = false;
    } else if (rnd.value() < (biphasic ? 0.6f : 0.65f)) {
        FebrillVentrical = true;  // a shock on a beating heart throws it into fibrillation
    }
}

void Heart::DefibMonoF() { shock(false); }
void Heart::DefibBiF() { shock(true); }

void Heart::Pump(float PumpForce) {
    Blood& blood = *MainCamera->blood;
    Lungs& lungs = *MainCamera->lungs;

    float a = PumpForce * (1.0f - 0.2f * MainCamera->brain->Sympatic);
    if (!FebrillVentrical) a -= 0.5f * Infarct;
    if (MainCamera->sostoyaniya->HeartTamponadebool) a -= Tamponade;
    PumpForceExport = a;

    const float pe = lungs.PerfusionEff;
    // Efficiency counts squared: force 1 with a full store and volume 50 adds 10 points at
    // efficiency 1 but 2.5 at 0.5.
    blood.Sp02Real += a * 10.0f * lungs.OxyStore * pe * pe * blood.BloodVolumeActive / 50.0f;
    lungs.OxyStore -= 0.016f * a * pe;

    if (blood.ArtPressureD <= 1.0f) blood.ArtPressureD = 1.0f;
    // The higher the pressure, the less a stroke adds: force 1 at 80 gives 12 / 2.6, about 4.6.
    blood.ArtPressureDtemp = blood.ArtPressureD + 12.0f * a / (1.0f + 4.0f * blood.ArtPressureD / 200.0f);
}

}  // namespace ulvaro
