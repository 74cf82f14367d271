#pragma once
#include <string>

#include "platform/Services.h"

namespace ulvaro {

// The links screen: each button opens one configured address outside the game.
class Links {
public:
    Services* services = nullptr;

    void RateApp() { openLink("RateApp"); }
    void Facebook() { openLink("Facebook"); }
    void VK() { openLink("VK"); }
    void ContactMe() { openLink("ContactMe"); }
    void MoreGame1() { openLink("MoreGame1"); }
    void MoreGame2() { openLink("MoreGame2"); }
    void MoreGame3() { openLink("MoreGame3"); }

    // The link has a web address in the content: only such a link is shown.
    bool configured(const char* name) const;

private:
    // The address is the setting `Links.<name>`; anything but a web address
    // is never handed on.
    void openLink(const char* name);
    const std::string* address(const char* name) const;
};

}  // namespace ulvaro
