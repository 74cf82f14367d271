/*
 * Turns a file name into a stream and, on commit, into a finished file. open() writes straight to
 * an existing target that is not a regular file, leaving temp_ empty; otherwise it creates a new
 * file beside the target and keeps its name in temp_. That member steers the rest: commit() syncs
 * and renames only when it is set, and the destructor unlinks what it still names. The order is
 * open(), writes to stream(), then commit(). storeClash() stands apart and is not called by
 * OutputFile.
 */
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace ulvaro {

namespace fs = std::filesystem;

namespace {

// The place a name stands for, links in its folders (and in itself, when it
// exists) resolved; the name as given where even that fails.
fs::path place(const fs::path& p) {
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    if (ec) return p;
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    // stat follows links, so both kinds of link end at the same device and inode; a missing file
    // matches nothing.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

std::optional<std::string> storeClash(const fs::path& output, const fs::path& store) {
    const fs::path out = place(output), db = place(store);
    for (const char* suffix : {"", "-wal", "-journal"}) {
        fs::path file = db;
        file += suffix;
        const std::string what = *suffix ? std::string("the progress file's journal ") + file.string()
                                         : "the progress file " + file.string();
        // Comparing names also catches a journal that does not exist yet, which sameFile() cannot:
        // for a store /d/p, the output /d/p-wal is refused.
        if (out == file) return output.string() + ": is " + what + "; nothing is written over it";
        if (sameFile(output, file))
            return output.string() + ": is " + what + " under another name; nothing is written over it";
    }
    return std::nullopt;
}

OutputFile::~OutputFile() {
    if (out_) std::fclose(out_);
    // Empty after a successful rename, so a finished file is never removed here.
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

std::string OutputFile::failed(int err) const {
    return file_.string() + ": cannot be written (" + std::strerror(err) + ")";
}

std::optional<std::string> OutputFile::open() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return failed(EISDIR);
        // A pipe without a reader is refused at once instead of waited on.
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return failed(errno);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return streamOf(fd);
    }
    // A hidden name of its own beside the file; created with the usual
    // permissions, so that the file renamed into place has them.
    static std::atomic<unsigned> count{0};
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The same folder keeps the rename within one file system.
        temp_ = file_.parent_path() / ("." + file_.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(count++) + "-" + std::to_string(stamp % 1000000));
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        // O_EXCL refuses a name already taken; only that error is worth another try, with the next
        // count.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        // No file was created, so the destructor must have nothing to unlink.
        temp_.clear();
        return failed(err);
    }
    return streamOf(fd);
}

std::optional<std::string> OutputFile::streamOf(int fd) {
    out_ = ::fdopen(fd, "w");
    if (out_) return std::nullopt;
    const int err = errno;
    ::close(fd);
    return failed(err);
}

std::optional<std::string> OutputFile::commit() {
    if (!out_) return failed(EBADF);
    bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
    int err = errno;
    // Synced before the rename, so that the name does not come to stand for bytes not yet on disk.
    if (ok && !temp_.empty() && ::fsync(::fileno(out_)) != 0) {
        ok = false;
        err = errno;
    }
    // Closed even after a failure, but the first error is the one reported.
    if (std::fclose(out_) != 0 && ok) {
        ok = false;
        err = errno;
    }
    out_ = nullptr;
    // ferror() sets no errno, so err may be 0 here; EIO stands in.
    if (!ok) return failed(err ? err : EIO);
    if (temp_.empty()) return std::nullopt;
    if (::rename(temp_.c_str(), file_.c_str()) != 0) return failed(errno);
    temp_.clear();
    return std::nullopt;
}

std::optional<std::string> writeOutputFile(const fs::path& file, std::string_view bytes) {
    OutputFile out(file);
    if (auto err = out.open()) return err;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size())
        return file.string() + ": cannot be written (" + std::strerror(errno) + ")";
    return out.commit();
}

}  // namespace ulvaro
