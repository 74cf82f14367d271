#include "flow/MainGame.h"
#include "persistence/StoreKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/Scheduler.h"

// Stand-in for the end of the tutorial until the call cycle has it.
namespace ulvaro {

void MainGame::LastTutorial() {
    PreferenceStore& store = MainCamera->store();
    if (store.hasKey(keys::Career)) return;
    MainCamera->scheduler().setSpeed(0);
    if (HomeTutorial) HomeTutorial->SetActive(true);
    store.setInt(keys::Career, 1);
}

}  // namespace ulvaro
