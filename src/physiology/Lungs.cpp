#include "physiology/Lungs.h"

namespace ulvaro {

void Lungs::Start() {}
void Lungs::Rhytm03() {}
void Lungs::Breath() {}
void Lungs::OxyBreath() {}

}  // namespace ulvaro
