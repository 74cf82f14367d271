#pragma once
#include "scene/CentralObject.h"

// Treatment trigger objects: one-shot scene objects that apply one drug or
// procedure each time they are shown, then hide themselves, ready again.
// The scene shows them from buttons or animations; the logic runs once per
// showing wherever it comes from.
namespace ulvaro::triggers {

// Every trigger class has the same shape: the central object, the object it
// sits on, and the handler run when that object is shown.
#define ULVARO_TRIGGER_CLASS(Name)                    \
    class Name {                                      \
    public:                                           \
        CentralObject* MainCamera = nullptr;          \
        SceneObject* gameObject = nullptr;            \
        void OnEnable();                              \
    };

ULVARO_TRIGGER_CLASS(Acizol)
ULVARO_TRIGGER_CLASS(ActivUgol)
ULVARO_TRIGGER_CLASS(Adrenalin)
ULVARO_TRIGGER_CLASS(Amiodaron)
ULVARO_TRIGGER_CLASS(atropin)
ULVARO_TRIGGER_CLASS(Dopamin)
ULVARO_TRIGGER_CLASS(Emoxypin)
ULVARO_TRIGGER_CLASS(Etanzilat)
ULVARO_TRIGGER_CLASS(Eufilin)
ULVARO_TRIGGER_CLASS(Geparin)
ULVARO_TRIGGER_CLASS(Glukoza)
ULVARO_TRIGGER_CLASS(Insulin)
ULVARO_TRIGGER_CLASS(Ketorol)
ULVARO_TRIGGER_CLASS(Litich)
ULVARO_TRIGGER_CLASS(Magnia)
ULVARO_TRIGGER_CLASS(Morphine)
ULVARO_TRIGGER_CLASS(Nitro)
ULVARO_TRIGGER_CLASS(Streptokinaza)
ULVARO_TRIGGER_CLASS(Compression)
ULVARO_TRIGGER_CLASS(Cryo)
ULVARO_TRIGGER_CLASS(Konikotomiya)
ULVARO_TRIGGER_CLASS(OchistkaDih)
ULVARO_TRIGGER_CLASS(Promivanie)
ULVARO_TRIGGER_CLASS(PunkziaPlevr)
ULVARO_TRIGGER_CLASS(PunkziyaPericarda)
ULVARO_TRIGGER_CLASS(StopBleeding)
ULVARO_TRIGGER_CLASS(VenoznDostup)

#undef ULVARO_TRIGGER_CLASS

}  // namespace ulvaro::triggers
