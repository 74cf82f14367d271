#pragma once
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

class StderrSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view message) override;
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
