/*
 * Writes log lines to standard error, to a file that may have a size bound, or to a list in
 * memory. The file sink opens its file in the constructor, which throws if that fails, and counts
 * the bytes in size_. Before a line that would pass the bound, rotate moves the file to its ".1"
 * name and opens a fresh one. After a failed write out_ is null and later lines are dropped.
 */
#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace ulvaro {

namespace {

const char* tagOf(LogLevel level) {
    return level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
}

// Local wall-clock time to the millisecond: "2026-12-23 14:05:09.123".
std::string timeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

}  // namespace

void StderrSink::write(LogLevel level, std::string_view message) {
    if (level < least_) return;
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", tagOf(level), static_cast<int>(message.size()), message.data());
}

FileSink::FileSink(std::filesystem::path file, std::uintmax_t bound, Place place)
    : file_(std::move(file)), bound_(bound), place_(place) {
    std::string why;
    if (!open(false, why)) throw std::runtime_error("log file " + file_.string() + ": " + why);
    if (bound_ == kUnbounded) return;
    // A file left by an earlier run may already be past the bound.
    if (size_ > bound_) rotate();
    // An older file past the bound was not made by this sink: it goes.
    struct stat st {};
    if (::lstat(older().c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > bound_)
        ::unlink(older().c_str());
}

FileSink::~FileSink() {
    if (out_) std::fclose(out_);
}

std::filesystem::path FileSink::older() const {
    std::filesystem::path p = file_;
    p += ".1";
    return p;
}

bool FileSink::open(bool empty, std::string& why) {
    const bool own = place_ == Place::DataFolder;
    struct stat st {};
    if (own && ::lstat(file_.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            why = "is a link, not the game's own file";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            why = "is not a regular file";
            return false;
        }
    }
    // Non-blocking: a pipe nobody reads is refused at once, not waited on.
    const int fd = ::open(file_.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (own ? O_NOFOLLOW : 0) |
                              (empty ? O_TRUNC : 0),
                          0666);
    if (fd < 0) {
        // O_NOFOLLOW catches a link put there after the lstat above; the kernel reports it as
        // ELOOP.
        why = own && errno == ELOOP ? "is a link, not the game's own file" : std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || (own && !S_ISREG(st.st_mode))) {
        why = "is not a regular file";
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
    // here.
    out_ = ::fdopen(fd, "a");
    if (!out_) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Lines go after what the file already holds, so that counts towards the bound.
    size_ = S_ISREG(st.st_mode) ? static_cast<std::uintmax_t>(st.st_size) : 0;
    return true;
}

// The full file becomes the older one; where it cannot be renamed it is
// emptied instead, so that the bound holds either way.
void FileSink::rotate() {
    std::fclose(out_);
    out_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(file_, older(), ec);
    std::string why;
    // A failed rename sets ec, which makes open truncate the file. If opening fails too, out_
    // stays null, and a write that asked for the rotation reports it.
    open(static_cast<bool>(ec), why);
}

void FileSink::write(LogLevel level, std::string_view message) {
    if (!out_) return;
    std::string line = timeStamp();
    line += " [";
    line += tagOf(level);
    line += "] ";
    line += message;
    line += '\n';
    // With a bound of 100 and 80 bytes held, a line of 20 still fits and one of 21 rotates. An
    // empty file takes even a line longer than the bound, as rotating would gain nothing.
    if (bound_ != kUnbounded && size_ > 0 && size_ + line.size() > bound_) rotate();
    // Flushed line by line, so that the last lines before a crash are not lost in the buffer.
    if (out_ && std::fwrite(line.data(), 1, line.size(), out_) == line.size() && std::fflush(out_) == 0) {
        size_ += line.size();
        return;
    }
    // A log that cannot be written is no reason to stop a shift: said once, then dropped.
    std::fprintf(stderr, "[warning] log file %s cannot be written (%s); no more lines go to it\n", file_.c_str(),
                 std::strerror(errno));
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

void CapturingSink::write(LogLevel level, std::string_view message) {
    lines_.push_back(Line{level, std::string(message)});
}

bool CapturingSink::contains(std::string_view text) const { return count(text) > 0; }

std::size_t CapturingSink::count(std::string_view text) const {
    std::size_t n = 0;
    // The whole text of a line must be equal, not just a part of it; this holds for contains as
    // well.
    for (const Line& l : lines_) n += l.text == text;
    return n;
}

}  // namespace ulvaro
