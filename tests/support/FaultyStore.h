#pragma once
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"

namespace ulvaro::test {

// A memory store that fails as a disk does: its n-th write (a single key or a
// batch, counted from 1) fails and lands nothing, and its reads fail while
// `readsFail` is set. Like the real store it writes nothing more once
// anything failed. It keeps the keys of every batch that landed and counts saves.
class FaultyStore final : public PreferenceStore {
public:
    int failWrite = 0;  // the write that fails; 0: none
    bool readsFail = false;

    std::int32_t getInt(const std::string& key) const override { return read() ? m_.getInt(key) : 0; }
    std::string getString(const std::string& key) const override { return read() ? m_.getString(key) : ""; }
    void setInt(const std::string& key, std::int32_t v) override {
        if (write()) m_.setInt(key, v);
    }
    void setString(const std::string& key, const std::string& v) override {
        if (write()) m_.setString(key, v);
    }
    Presence presence(const std::string& key) const override {
        return read() ? m_.presence(key) : Presence::Unreadable;
    }
    void deleteAll() override {
        if (write()) m_.deleteAll();
    }
    void save() override { ++saves; }
    bool writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override { return m_.all(); }
    bool ok() const override { return !failed_; }

    int writes = 0;  // single writes and batches tried
    int saves = 0;
    std::vector<std::vector<std::string>> batches;  // the keys of each batch that landed

private:
    bool read() const;
    bool write();

    MemoryStore m_;
    mutable bool failed_ = false;
};

}  // namespace ulvaro::test
