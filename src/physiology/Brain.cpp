#include "physiology/Brain.h"

namespace ulvaro {

void Brain::Start() {}
void Brain::Rhytm05() {}

}  // namespace ulvaro
