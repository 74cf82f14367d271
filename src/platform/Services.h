#pragma once
#include <string>

#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro {

class SceneLoader;
class GamesService;
class AddressOpener;
class CallHistory;
class CallEnding;

// The platform services one scene's components reach.
struct Services {
    Scheduler& scheduler;
    Random& random;
    Log& log;
    PreferenceStore& store;
    SceneLoader* loader = nullptr;
    const Content* content = nullptr;  // texts of the chosen language and shared numbers
    GamesService* games = nullptr;     // saved games of the cloud copy
    AddressOpener* opener = nullptr;   // outbound addresses of the links screen
    CallHistory* history = nullptr;    // the finished calls kept beside the progress
    const std::string* contentId = nullptr;  // what the game's calls are played with now
    CallEnding* ending = nullptr;  // lands the pay of a call with its row in the history, when calls are recorded
};

// Loads scene 0 (menu) or 1 (game), at once or at the end of the frame.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual void LoadScene(int index) = 0;
    virtual void LoadSceneAsync(int index) = 0;
};

}  // namespace ulvaro
