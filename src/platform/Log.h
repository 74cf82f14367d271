#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ulvaro {

enum class LogLevel { Info, Warning, Error };

// One-line messages with the game's exact strings.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view message) = 0;
};

// Lines of `least` level and above to stderr: everything for a developer,
// warnings and errors for a player's terminal.
class StderrSink final : public LogSink {
public:
    explicit StderrSink(LogLevel least = LogLevel::Info) : least_(least) {}
    void write(LogLevel level, std::string_view message) override;

private:
    LogLevel least_;
};

// Appends time-stamped lines to a file, each flushed at once so that a crash
// keeps what led to it. With a bound, a file that a line would take past it
// becomes FILE.1 (the older one dropped) and a fresh file begins: at least the
// last `bound` bytes of lines are always kept, and at most twice that on disk
// (a file or FILE.1 already larger when the sink opens is dropped).
class FileSink final : public LogSink {
public:
    static constexpr std::uintmax_t kUnbounded = 0;
    // Where the file may be: anywhere the player names (a device too), or the
    // game's own log in its data folder, a regular file of that very name and
    // never a link to somewhere else.
    enum class Place { Named, DataFolder };
    // Opens (or creates) the file for appending, never waiting on a pipe;
    // throws std::runtime_error naming it.
    explicit FileSink(std::filesystem::path file, std::uintmax_t bound = kUnbounded, Place place = Place::Named);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void write(LogLevel level, std::string_view message) override;

private:
    // False with the reason in `why`.
    bool open(bool empty, std::string& why);
    void rotate();
    std::filesystem::path older() const;

    std::filesystem::path file_;
    std::uintmax_t bound_;
    Place place_;
    std::FILE* out_ = nullptr;
    std::uintmax_t size_ = 0;
};

// Every line to each of several sinks.
class TeeSink final : public LogSink {
public:
    void add(LogSink& sink) { sinks_.push_back(&sink); }
    void write(LogLevel level, std::string_view message) override {
        for (LogSink* s : sinks_) s->write(level, message);
    }

private:
    std::vector<LogSink*> sinks_;
};

class CapturingSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void write(LogLevel level, std::string_view message) override;
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

class NullSink final : public LogSink {
public:
    void write(LogLevel, std::string_view) override {}
};

class Log {
public:
    explicit Log(LogSink& sink) : sink_(&sink) {}
    void info(std::string_view m) { sink_->write(LogLevel::Info, m); }
    void warning(std::string_view m) { sink_->write(LogLevel::Warning, m); }
    void error(std::string_view m) { sink_->write(LogLevel::Error, m); }
    void setSink(LogSink& sink) { sink_ = &sink; }

private:
    LogSink* sink_;
};

}  // namespace ulvaro
