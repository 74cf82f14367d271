/*
 * Reads a small regular file whole, checking its kind and size on the opened descriptor before any
 * byte is read, and counting again while reading because the size can change.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ulvaro {

namespace {

// Uses a larger unit only when it divides evenly: 4194304 gives "4 MiB", 1536 gives "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& out, std::size_t maxBytes) {
    const std::string name = file.string();
    // Non-blocking, so that opening a pipe nobody writes returns at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return name + ": cannot be read (" + std::strerror(errno) + ")";
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return name + ": cannot be read (" + std::strerror(errno) + ")";
    if (S_ISDIR(st.st_mode)) return name + ": is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return name + ": is not a regular file (a device, pipe or socket)";
    const auto tooLarge = [&] { return name + ": is larger than " + sizeText(maxBytes); };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    std::string text;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A file that grows while it is read is still read only up to the limit.
    for (;;) {
        // A full buffer must grow before the next read, since reading 0 bytes would look like the
        // end of the file. The one byte past the limit tells a file of exactly `maxBytes` from a
        // larger one: with a limit of 10, an eleventh byte read means refusal.
        if (got == text.size()) {
            if (text.size() > maxBytes) return tooLarge();
            text.resize(std::min(maxBytes + 1, text.size() + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return name + ": cannot be read (" + std::strerror(errno) + ")";
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return tooLarge();
    text.resize(got);
    // Reached only on success, so `out` is unchanged after an error.
    out = std::move(text);
    return std::nullopt;
}

}  // namespace ulvaro
