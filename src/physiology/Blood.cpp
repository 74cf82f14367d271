#include "physiology/Blood.h"

namespace ulvaro {

void Blood::Start() {}
void Blood::Impulse() {}
void Blood::Rhytm05() {}

}  // namespace ulvaro
