// A save record from the cloud, whatever its bytes: applied whole through one
// batch write of the store, or refused with the progress store exactly as it was.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzStores.h"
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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::BatchOnlyStore store;
    const auto before = store.all();
    NullSink sink;
    Log log(sink);

    std::string why;
    const bool parsed = record::parse(text, why).has_value();
    const bool applied = record::apply(text, store, log);
    FUZZ_CHECK(parsed == applied);
    if (!applied) {
        FUZZ_CHECK(!why.empty());
        FUZZ_CHECK(store.batches() == 0);
        FUZZ_CHECK(store.all() == before);
        return 0;
    }
    FUZZ_CHECK(store.batches() == 1);
    // Applied: every key the record carries has the record's value, nothing else
    // moved. Line ends after the last field are no part of it.
    std::string_view body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    const auto parts = fields(body);
    FUZZ_CHECK(parts.size() == static_cast<std::size_t>(keys::kRecordFields));
    for (const keys::Definition& d : keys::table()) {
        if (d.record == keys::kNoRecord) {
            FUZZ_CHECK(store.all().count(d.name) == before.count(d.name));
            if (before.count(d.name)) FUZZ_CHECK(store.all().at(d.name) == before.at(d.name));
            continue;
        }
        const int at = d.recordAgain != keys::kNoRecord ? d.recordAgain : d.record;
        const std::string_view field = parts[static_cast<std::size_t>(at)];
        if (d.type == keys::Type::Text) {
            FUZZ_CHECK(store.getString(d.name) == field);
        } else {
            std::int32_t v = 0;
            const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
            FUZZ_CHECK(ec == std::errc() && end == field.data() + field.size());
            FUZZ_CHECK(store.getInt(d.name) == v);
        }
    }
    // Applying the record's own rebuild changes nothing more: build and parse agree.
    const std::string again = record::build(store);
    const auto after = store.all();
    FUZZ_CHECK(record::apply(again, store, log));
    FUZZ_CHECK(store.all() == after);
    return 0;
}
