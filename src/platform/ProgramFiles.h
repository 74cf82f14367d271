#pragma once
#include <filesystem>

namespace ulvaro {

// The folder of the game's content files for the running program:
// ULVARO_CONTENT_DIR when set (a translator's copy), else found beside the
// program itself: <bin>/../share/ulvaro once installed, <build>/content in a
// build tree. When neither holds the content, the installed place, so that
// the error names where it should be.
std::filesystem::path contentFolder();

// The version of the game, and the commit it was built from when built from
// a checkout: "0.1.0 (commit 7d38adf)". Made by the build.
const char* versionText();

}  // namespace ulvaro
