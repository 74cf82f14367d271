#include "menu/Links.h"

#include <string>

#include "platform/AddressOpener.h"
#include "platform/Content.h"

namespace ulvaro {

void Links::openLink(const char* name) {
    if (!services->opener || !services->content) return;
    const std::string key = std::string("Links.") + name;
    if (!services->content->has(key)) return;
    const std::string address = services->content->text(key);
    if (isWebAddress(address)) services->opener->open(address);
}

}  // namespace ulvaro
