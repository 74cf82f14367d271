#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace ulvaro {

// Whether an address is one the game may hand to the desktop: http or https,
// a host, and no blanks or control characters.
bool isWebAddress(std::string_view address);

// Opens an address in the desktop's browser or store application.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    virtual void open(const std::string& address) = 0;
};

// Runs `xdg-open ADDRESS` directly, without a shell, and only for web
// addresses; the game never waits for it.
class DesktopOpener final : public AddressOpener {
public:
    ~DesktopOpener() override;
    void open(const std::string& address) override;
    // The last open that could not start, for the program to report.
    const std::string& lastError() const { return lastError_; }

private:
    void reap();
    std::vector<pid_t> children_;
    std::string lastError_;
};

// Remembers every address for tests.
class RecordingOpener final : public AddressOpener {
public:
    void open(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

}  // namespace ulvaro
