/*
 * Checks that an address is http or https with a host, then starts xdg-open on it as a child
 * process and returns without waiting. The ids of started children stay in a list, and each later
 * open, like the destructor, first drops those that have ended. A refused address or a failed
 * start leaves its reason in lastError_.
 */
#include "platform/AddressOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace ulvaro {

namespace {
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool isWebAddress(std::string_view address) {
    std::size_t rest;
    if (startsWithNoCase(address, "https://"))
        rest = 8;
    else if (startsWithNoCase(address, "http://"))
        rest = 7;
    else
        return false;
    if (address.size() > 2048) return false;
    for (char ch : address) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so UTF-8 text is accepted; as a signed char they would be
        // negative and refused here.
        if (b <= 0x20 || b == 0x7F) return false;
    }
    // A host must follow the scheme.
    const std::string_view host = address.substr(rest);
    return !host.empty() && host.front() != '/' && host.front() != '?' && host.front() != '#';
}

DesktopOpener::~DesktopOpener() { reap(); }

void DesktopOpener::reap() {
    std::vector<pid_t> running;
    for (pid_t pid : children_) {
        int status = 0;
        // WNOHANG gives 0 only while the child still runs. An ended child is collected by this
        // call, so it does not linger as a zombie.
        if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    children_ = std::move(running);
}

void DesktopOpener::open(const std::string& address) {
    reap();
    if (!isWebAddress(address)) {
        lastError_ = "not a web address";
        return;
    }
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
#ifdef __EMSCRIPTEN__
    // The browser starts no programs; its host opens a tab instead.
    const int err = ENOSYS;
    (void)argv;
#else
    const int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
#endif
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (err != 0) {
        lastError_ = std::string("xdg-open could not start: ") + std::strerror(err);
        return;
    }
    children_.push_back(pid);
}

}  // namespace ulvaro
