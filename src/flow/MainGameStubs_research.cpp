#include "flow/MainGame.h"

namespace ulvaro {

void MainGame::StartResearch() {}

}  // namespace ulvaro
