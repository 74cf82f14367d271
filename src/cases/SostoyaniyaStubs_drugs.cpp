#include "cases/Sostoyaniya.h"
#include "physiology/Blood.h"

// Stand-in for the allergic reaction until the patient record has it: only its
// circulatory effect, so that a reaction set off by a drug shows.
namespace ulvaro {

void Sostoyaniya::Anafilact() { MainCamera->blood->Anafilact = 1; }

}  // namespace ulvaro
