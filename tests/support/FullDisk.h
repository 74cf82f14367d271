#pragma once
#include <atomic>

namespace ulvaro::test {

// The disk under every SQLite file opened while it lives: once filled, every
// write to a file fails as on a full disk, until it is emptied. It stands in
// for a disk that fills up in the middle of play, where nothing in the file
// itself (the game runs no trigger of a file) can.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fill() { full_ = true; }
    void empty() { full_ = false; }
    static bool full() { return full_; }

private:
    static std::atomic<bool> full_;
};

}  // namespace ulvaro::test
