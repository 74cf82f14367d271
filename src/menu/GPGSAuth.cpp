/*
 * Activates the games client if needed, then requests sign-in, whose outcome is only logged.
 */
#include "menu/GPGSAuth.h"

namespace ulvaro {

void GPGSAuth::Start() {
    GamesService* games = services_.games;
    if (!games) return;
    if (!games->activated()) {
        ClientConfig config;
        config.enableSavedGames = true;
        config.debugLogging = true;
        games->activate(config);
    }
    platform = games;
    // Captures the log directly instead of this, so a late answer touches no member.
    games->authenticate([alive = std::weak_ptr<bool>(alive_), log = &services_.log](bool signedIn) {
        if (alive.expired()) return;  // the menu was left meanwhile
        log->info(signedIn ? "логин успешен" : "логин ошибка");
    });
}

}  // namespace ulvaro
