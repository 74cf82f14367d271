/*
 * Takes the content folder from the environment unchecked, else looks for data.txt in places
 * derived from the running program's path.
 */
#include "platform/ProgramFiles.h"

#include <cstdlib>

namespace ulvaro {

std::filesystem::path contentFolder() {
    namespace fs = std::filesystem;
    if (const char* dir = std::getenv("ULVARO_CONTENT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // If the link can't be read, bin is empty and both candidates become relative to the working
    // directory.
    const fs::path bin = ec ? fs::path() : program.parent_path();
    const fs::path installed = (bin / ".." / "share" / "ulvaro").lexically_normal();
    for (const fs::path& dir : {installed, bin / "content"})
        if (fs::is_regular_file(dir / "data.txt", ec)) return dir;
    return installed;
}

}  // namespace ulvaro
