#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace ulvaro {

class CallEnding;

// The persistent key-value store of integers and texts.
class PreferenceStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    struct Write {
        std::string key;
        Value value;
    };
    // Whether a key is there. A read that failed is not an absent key: the
    // first-run set-up must never run over a player's progress it could not read.
    enum class Presence { Absent, Present, Unreadable };

    virtual ~PreferenceStore() = default;
    // 0 / empty when absent (or stored with the other type).
    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t v) = 0;
    virtual void setString(const std::string& key, const std::string& v) = 0;
    virtual Presence presence(const std::string& key) const = 0;
    // Present; false also when it could not be read.
    bool hasKey(const std::string& key) const { return presence(key) == Presence::Present; }
    virtual void deleteAll() = 0;
    virtual void save() = 0;
    // Many keys at once: all of them or none. False when none landed; the
    // store itself reports why.
    virtual bool writeAll(const std::vector<Write>& batch) = 0;
    // Every key and value, sorted by key.
    virtual std::map<std::string, Value> all() const = 0;
    // False from the first read or write that failed on: from then on the
    // store writes nothing more, so no value made from a failed read can land,
    // and the game says that progress is not being kept.
    virtual bool ok() const = 0;
};

class MemoryStore final : public PreferenceStore {
public:
    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t v) override;
    void setString(const std::string& key, const std::string& v) override;
    Presence presence(const std::string& key) const override;
    void deleteAll() override { values_.clear(); }
    void save() override { ++saves_; }
    bool writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override { return values_; }
    bool ok() const override { return true; }
    int saves() const { return saves_; }

private:
    std::map<std::string, Value> values_;
    int saves_ = 0;
};

// The writes of one operation that changes several keys (a purchase, a bonus,
// the result of a call), gathered over a store and landed in one batch, so
// that they land whole or not at all. Reads see the gathered writes first.
class StoreBatch final : public PreferenceStore {
public:
    explicit StoreBatch(PreferenceStore& store) : store_(store) {}

    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t v) override { pending_[key] = v; }
    void setString(const std::string& key, const std::string& v) override { pending_[key] = v; }
    Presence presence(const std::string& key) const override;
    // Not a write of the batch: it empties the store at once.
    void deleteAll() override;
    void save() override {}
    bool writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override;
    bool ok() const override { return store_.ok(); }

    // Lands every gathered write in one batch of the store, then starts a new
    // batch. False when they did not land (the store reports why).
    bool commit();
    // The same for the writes that end a call, landed by `ending` (with the
    // call's row) when the calls are recorded.
    bool commitEnding(CallEnding* ending);

private:
    std::vector<Write> take();

    PreferenceStore& store_;
    std::map<std::string, Value> pending_;
};

}  // namespace ulvaro
