#include "treatment/Actions.h"

// Stand-ins for the procedures the trigger objects call, until Actions has them.
namespace ulvaro {

void Actions::StopBleed() {}
void Actions::VenoznDostup() {}
void Actions::Cryo() {}
void Actions::Koniko() {}
void Actions::Ochistka() {}
void Actions::Promiv() {}
void Actions::PlevralPunct() {}
void Actions::PericardPunct() {}

}  // namespace ulvaro
