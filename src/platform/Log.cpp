#include "platform/Log.h"

#include <cstdio>

namespace ulvaro {

void StderrSink::write(LogLevel level, std::string_view message) {
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

void CapturingSink::write(LogLevel level, std::string_view message) {
    lines_.push_back(Line{level, std::string(message)});
}

bool CapturingSink::contains(std::string_view text) const { return count(text) > 0; }

std::size_t CapturingSink::count(std::string_view text) const {
    std::size_t n = 0;
    for (const Line& l : lines_) n += l.text == text;
    return n;
}

}  // namespace ulvaro
