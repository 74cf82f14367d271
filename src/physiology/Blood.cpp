/*
 * Drains oxygen on a fast timer and updates volume, tone, pressures, the trace window and bleeding
 * on a slow one. Heart::Pump works against both by raising Sp02Real and ArtPressureDtemp on each
 * stroke. The results feed the brain's reflex, the heart's reserve and the lungs' perfusion.
 */
#include "physiology/Blood.h"

#include <algorithm>
#include <string>

#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"
#include "treatment/Drugs.h"

namespace ulvaro {

void Blood::Start() {
    Scheduler& s = MainCamera->scheduler();
    s.repeat(0, 0.05, [this] { Impulse(); });
    s.repeat(0, 0.5, [this] { Rhytm05(); });
    Random& rnd = MainCamera->random();
    Sp02Max = 100.0f;
    Sp02 = 0.95f;
    Sp02Real = 95.0f;
    Rashod = 0.5f;
    SosudTonus = 1.0f;
    RandomPressure = 0.99f + 0.01f * rnd.value();
    bloodmax = 47.5f + 2.2f * rnd.value();
    BloodVolumeActive = bloodmax;
}

void Blood::Impulse() {
    const float R = MainCamera->heart->Rashod + Rashod;
    if (Sp02Real < 20.0f) {
        // Without a heartbeat saturation decays smoothly towards 0.
        Sp02Real = Sp02Real - 0.01f * Sp02Real * R - 0.05f;
    } else {
        // Eighth power by squaring in float: at most 1e16 at 100 %, far from overflow.
        const float s2 = Sp02Real * Sp02Real;
        const float s4 = s2 * s2;
        // The loss steepens near the top: the last term takes 0.8 at 100 % but only about 0.34 at
        // 90 %.
        Sp02Real = Sp02Real - 0.1f * R - 8e-17f * (s4 * s4);
    }
    Sp02Real = std::clamp(Sp02Real, 0.0f, 100.0f);
    // Maps the 20-point window onto -6 to 6: 95 % in the 80-100 window gives 15 x 0.6 - 6 = 3.
    Sp02 = (Sp02Real - (Sp02Max - 20.0f)) * 12.0f * 0.05f - 6.0f;
}

void Blood::Rhytm05() {
    Random& rnd = MainCamera->random();
    const Drugs& drugs = *MainCamera->drugs;

    // The 0.4 guard keeps a transfer of 0.3 from taking the depot below zero.
    if (BloodVolumeActive < bloodmax && BloodVolume > 0.4f) {
        BloodVolumeActive += 0.3f;
        BloodVolume -= 0.3f;
    }

    SosudTonus = 1.0f + 3.0f * MainCamera->brain->Sympatic + drugs.AdrenalinActive + 1.2f * drugs.DopaminActive -
                 6.0f * drugs.MagniaActive - 9.0f * (1.0f - MainCamera->lungs->TELA) - Septical -
                 2.5f * drugs.NitroActive + 1.5f * GiperCriz - 6.0f * Anafilact;

    ArtPressureDtemp =
        std::max(ArtPressureDtemp - 0.5f - rnd.value() - 2e-6f * ArtPressureD * ArtPressureD * ArtPressureD, 1.0f);

    const float d = (BloodVolumeActive + 50.0f) * RandomPressure * ArtPressureDtemp * (1.0f + 0.01f * SosudTonus) / 100.0f;
    ArtPressureD = d;
    ArtPressureS = d;  // the monitor raises it again on the next beat

    const float s = d + 40.0f * MainCamera->heart->PumpForceExport * d / 80.0f + 4.0f * rnd.value() - 2.0f;
    ArtPressureAverage = (2.0f * d + s) / 3.0f;

    // Points already drawn belong to the old scale, so each shift of the window clears the trail.
    if (Sp02Real > Sp02Max && Sp02Max != 100.0f) {
        Sp02Max += 20.0f;
        Generator->trail.Clear();
    }
    if (Sp02Real < Sp02Max - 20.0f) {
        Sp02Max -= 20.0f;
        Generator->trail.Clear();
    }
    LabelText(SpO2Max->text) << roundHalfEven(Sp02Max);
    LabelText(SpO2Min->text) << roundHalfEven(Sp02Max - 20.0f);

    const float L = BloodLoos + InnerBloodLoos;
    // Loss follows pressure: with BloodLoos 1, no inner loss and an average of 90, a tick takes
    // 0.1 + 0.9 = 1.
    BloodVolumeActive = std::max(BloodVolumeActive - (InnerBloodLoos + 0.1f * L + L * ArtPressureAverage / 100.0f), 0.0f);
}

}  // namespace ulvaro
