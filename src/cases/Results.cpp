#include "cases/Results.h"

namespace ulvaro {

void Results::StartResults() {
    MainCamera->scheduler().setSpeed(0);
}

}  // namespace ulvaro
