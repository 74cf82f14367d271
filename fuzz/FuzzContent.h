#pragma once
#include <cstdio>
#include <cstdlib>

#include "platform/Content.h"

namespace ulvaro::fuzz {

// The game's English content, read once for all inputs; without it no call can be played.
inline const Content& english() {
    static const Content content = [] {
        Content c;
        if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", c)) {
            std::fprintf(stderr, "%s\n", err->c_str());
            std::abort();
        }
        return c;
    }();
    return content;
}

}  // namespace ulvaro::fuzz
