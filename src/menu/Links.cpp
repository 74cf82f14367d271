/*
 * Looks up a link's address in the content under "Links." plus its name and hands it to the opener
 * only if it is a web address; otherwise a press does nothing.
 */
#include "menu/Links.h"

#include <string>

#include "platform/AddressOpener.h"
#include "platform/Content.h"

namespace ulvaro {

const std::string* Links::address(const char* name) const {
    if (!services->content) return nullptr;
    const std::string* found = services->content->find(std::string("Links.") + name);
    return found && isWebAddress(*found) ? found : nullptr;
}

bool Links::configured(const char* name) const { return address(name) != nullptr; }

void Links::openLink(const char* name) {
    if (!services->opener) return;
    if (const std::string* to = address(name)) services->opener->open(*to);
}

}  // namespace ulvaro
