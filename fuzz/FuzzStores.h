#pragma once
#include "FuzzCheck.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/PreferenceStore.h"

namespace ulvaro::fuzz {

// A player's store back from a call that only a batch write may change: a
// cloud record reaches the store whole or not at all, never key by key.
class BatchOnlyStore final : public PreferenceStore {
public:
    BatchOnlyStore() {
        firstRunInitialisation(inner_);
        inner_.setInt(keys::Angar, 1);  // keys the record does not carry stay as they are
        inner_.setInt(keys::Career, 1);
        inner_.setString(keys::DeathRecord, "3:07");
    }

    std::int32_t getInt(const std::string& key) const override { return inner_.getInt(key); }
    std::string getString(const std::string& key) const override { return inner_.getString(key); }
    void setInt(const std::string&, std::int32_t) override { FUZZ_CHECK(false && "a single write"); }
    void setString(const std::string&, const std::string&) override { FUZZ_CHECK(false && "a single write"); }
    Presence presence(const std::string& key) const override { return inner_.presence(key); }
    void deleteAll() override { FUZZ_CHECK(false && "the store wiped"); }
    void save() override {}
    bool writeAll(const std::vector<Write>& batch) override {
        ++batches_;
        return inner_.writeAll(batch);
    }
    std::map<std::string, Value> all() const override { return inner_.all(); }
    bool ok() const override { return true; }

    int batches() const { return batches_; }

private:
    MemoryStore inner_;
    int batches_ = 0;
};

}  // namespace ulvaro::fuzz
