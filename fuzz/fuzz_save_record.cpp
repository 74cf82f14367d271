// A save record from the cloud, whatever its bytes: applied whole, or refused
// with the progress store exactly as it was.
// Built once src/persistence/SaveRecord.h offers
//   bool applySaveRecord(std::string_view record, PreferenceStore& store);
// (true when applied, false when refused); adjust the call below if the cloud
// save names it otherwise.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"

namespace {

using namespace ulvaro;

std::vector<std::string_view> fields(std::string_view record) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = record.find(' ', start);
        out.push_back(record.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos) return out;
        start = space + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    MemoryStore store;
    firstRunInitialisation(store);
    store.setInt(keys::Angar, 1);  // keys the record does not carry stay as they are
    store.setInt(keys::Career, 1);
    const auto before = store.all();

    if (!applySaveRecord(record, store)) {
        FUZZ_CHECK(store.all() == before);
        return 0;
    }
    // Applied: every key the record carries has the record's value, nothing else moved.
    const auto parts = fields(record);
    FUZZ_CHECK(parts.size() == keys::kRecordFields);
    for (const keys::Definition& d : keys::table()) {
        if (d.record == keys::kNoRecord) {
            FUZZ_CHECK(store.all().count(d.name) == before.count(d.name));
            continue;
        }
        const int at = d.recordAgain != keys::kNoRecord ? d.recordAgain : d.record;
        const std::string_view text = parts[static_cast<std::size_t>(at)];
        if (d.type == keys::Type::Text) {
            FUZZ_CHECK(store.getString(d.name) == text);
        } else {
            std::int32_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            FUZZ_CHECK(ec == std::errc() && end == text.data() + text.size());
            FUZZ_CHECK(store.getInt(d.name) == v);
        }
    }
    return 0;
}
