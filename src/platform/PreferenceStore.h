#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace ulvaro {

// The persistent key-value store of integers and texts.
class PreferenceStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    struct Write {
        std::string key;
        Value value;
    };

    virtual ~PreferenceStore() = default;
    // 0 / empty when absent (or stored with the other type).
    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t v) = 0;
    virtual void setString(const std::string& key, const std::string& v) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteAll() = 0;
    virtual void save() = 0;
    // Many keys at once: all of them or none. False when none landed; the
    // store itself reports why.
    virtual bool writeAll(const std::vector<Write>& batch) = 0;
    // Every key and value, sorted by key.
    virtual std::map<std::string, Value> all() const = 0;
};

class MemoryStore final : public PreferenceStore {
public:
    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t v) override;
    void setString(const std::string& key, const std::string& v) override;
    bool hasKey(const std::string& key) const override;
    void deleteAll() override { values_.clear(); }
    void save() override { ++saves_; }
    bool writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override { return values_; }
    int saves() const { return saves_; }

private:
    std::map<std::string, Value> values_;
    int saves_ = 0;
};

}  // namespace ulvaro
