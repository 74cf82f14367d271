/*
 * Formats messages and hands them to stderr, a file or a list in memory. FileSink counts the bytes
 * it has written and rotates before a line would exceed its bound; a write that fails closes the
 * file for good, and later lines are dropped without an error to the caller.
 */
#include "platform/Log.h"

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
    // The remainder within the second: 5123 ms since the epoch gives 123.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // strftime wrote 19 characters, so the milliseconds start at text + 19, over its terminating
    // zero.
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

}  // namespace

void StderrSink::write(LogLevel level, std::string_view message) {
    if (level < least_) return;
    std::fprintf(stderr, "[%s] %.*s\n", tagOf(level), static_cast<int>(message.size()), message.data());
}

FileSink::FileSink(std::filesystem::path file, std::uintmax_t bound) : file_(std::move(file)), bound_(bound) {
    if (!open()) throw std::runtime_error("log file " + file_.string() + ": " + std::strerror(errno));
}

FileSink::~FileSink() {
    if (out_) std::fclose(out_);
}

bool FileSink::open() {
    out_ = std::fopen(file_.c_str(), "a");
    if (!out_) return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    // Appending continues an earlier file, so its bytes count towards the bound too.
    size_ = ec ? 0 : size;
    return true;
}

// The full file becomes the older one; where it cannot be renamed it is
// emptied instead, so that the bound holds either way.
void FileSink::rotate() {
    std::fclose(out_);
    out_ = nullptr;
    std::filesystem::path older = file_;
    older += ".1";
    std::error_code ec;
    std::filesystem::rename(file_, older, ec);
    if (ec) {
        out_ = std::fopen(file_.c_str(), "w");
        size_ = 0;
    } else {
        open();
    }
}

void FileSink::write(LogLevel level, std::string_view message) {
    if (!out_) return;
    std::string line = timeStamp();
    line += " [";
    line += tagOf(level);
    line += "] ";
    line += message;
    line += '\n';
    // With a bound of 100 and 80 bytes written, a line of 20 still fits and one of 21 rotates. An
    // empty file is not rotated, so a line longer than the bound is written whole.
    if (bound_ != kUnbounded && size_ > 0 && size_ + line.size() > bound_) rotate();
    // rotate may have failed to reopen the file, hence the second test of out_.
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
    // Compares whole messages, so contains does not find a mere part of a line.
    for (const Line& l : lines_) n += l.text == text;
    return n;
}

}  // namespace ulvaro
