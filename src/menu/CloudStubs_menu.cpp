// Placeholders until the cloud save lands.
#include "menu/GPG_CloudSaveSystem.h"
#include "menu/MenuScene.h"

namespace ulvaro {

void GPG_CloudSaveSystem::SaveCheck() {}
void wireCloud(MenuScene&) {}
void startCloud(MenuScene&) {}

}  // namespace ulvaro
