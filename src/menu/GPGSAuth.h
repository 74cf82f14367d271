#pragma once
#include <memory>

#include "platform/GamesService.h"
#include "platform/Services.h"

namespace ulvaro {

// Signs the player in to the games service when the menu starts; the client
// is activated once per run of the game.
class GPGSAuth {
public:
    explicit GPGSAuth(Services& services) : services_(services) {}

    // The activated client, empty until the first sign-in.
    GamesService* platform = nullptr;

    void Start();

private:
    Services& services_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ulvaro
