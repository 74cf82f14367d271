#include "physiology/Heart.h"

namespace ulvaro {

void Heart::Start() {}
void Heart::Rhytm01() {}
void Heart::Rhytm05() {}
void Heart::Impulse() {}
void Heart::DefibMonoF() {}
void Heart::DefibBiF() {}
void Heart::Pump(float) {}

}  // namespace ulvaro
