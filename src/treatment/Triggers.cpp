/*
 * Defines the OnEnable handlers of the trigger classes from one macro, each making a single call
 * through the central object and then hiding its own object. Drugs go to drugs, procedures to
 * actions, and Compression alone to heart. MainCamera, the part it leads to and gameObject must be
 * set first, since no handler tests them for null.
 */
#include "treatment/Triggers.h"

#include "physiology/Heart.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro::triggers {

// The treatment always comes first, then the object hides itself; nothing is
// checked here: which treatments are offered is decided by the controls shown.
#define ULVARO_TRIGGER_CALLS(Name, call) \
    void Name::OnEnable() {              \
        MainCamera->call;                \
        gameObject->SetActive(false);    \
    }

// The class comes first, then the call made on the central object. Spellings differ between the
// two: Amiodaron calls Amiodaraon, and Ketorol calls Ketotol. A wired class without a line here
// fails to link.
ULVARO_TRIGGER_CALLS(Acizol, drugs->Acizol())
ULVARO_TRIGGER_CALLS(ActivUgol, drugs->ActivUgol())
ULVARO_TRIGGER_CALLS(Adrenalin, drugs->Adrenalin())
ULVARO_TRIGGER_CALLS(Amiodaron, drugs->Amiodaraon())
ULVARO_TRIGGER_CALLS(atropin, drugs->Atropin())
ULVARO_TRIGGER_CALLS(Dopamin, drugs->Dopamin())
ULVARO_TRIGGER_CALLS(Emoxypin, drugs->Emoxypin())
ULVARO_TRIGGER_CALLS(Etanzilat, drugs->Etanzilat())
ULVARO_TRIGGER_CALLS(Eufilin, drugs->Eufillin())
ULVARO_TRIGGER_CALLS(Geparin, drugs->Geparin())
ULVARO_TRIGGER_CALLS(Glukoza, drugs->Glukoza())
ULVARO_TRIGGER_CALLS(Insulin, drugs->Insulin())
ULVARO_TRIGGER_CALLS(Ketorol, drugs->Ketotol())
ULVARO_TRIGGER_CALLS(Litich, drugs->Litich())
ULVARO_TRIGGER_CALLS(Magnia, drugs->Magnia())
ULVARO_TRIGGER_CALLS(Morphine, drugs->Morphine())
ULVARO_TRIGGER_CALLS(Nitro, drugs->Nitro())
ULVARO_TRIGGER_CALLS(Streptokinaza, drugs->Streptokinaza())
ULVARO_TRIGGER_CALLS(Compression, heart->Pump(0.5f))
ULVARO_TRIGGER_CALLS(Cryo, actions->Cryo())
ULVARO_TRIGGER_CALLS(Konikotomiya, actions->Koniko())
ULVARO_TRIGGER_CALLS(OchistkaDih, actions->Ochistka())
ULVARO_TRIGGER_CALLS(Promivanie, actions->Promiv())
ULVARO_TRIGGER_CALLS(PunkziaPlevr, actions->PlevralPunct())
ULVARO_TRIGGER_CALLS(PunkziyaPericarda, actions->PericardPunct())
ULVARO_TRIGGER_CALLS(StopBleeding, actions->StopBleed())
ULVARO_TRIGGER_CALLS(VenoznDostup, actions->VenoznDostup())

#undef ULVARO_TRIGGER_CALLS

}  // namespace ulvaro::triggers
