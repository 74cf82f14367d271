// A content file from any bytes: every line taken, or the file refused naming
// file and line with the content already loaded left as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ulvaro::Content content;
    content.set("Money", "5");  // as if data.txt had been read first
    content.set("HRValue", "HR");
    const auto before = content.values();
    if (const auto error = content.parse(text, "fuzz.txt")) {
        FUZZ_CHECK(content.values() == before);
        FUZZ_CHECK(error->rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(content.values().size() >= before.size());
    for (const auto& [key, value] : before) FUZZ_CHECK(content.text(key) == value);
    for (const auto& [key, value] : content.values()) {
        FUZZ_CHECK(!key.empty() && key.find_first_of(" =\t\r\n#") == std::string::npos);
        FUZZ_CHECK(value.find('\r') == std::string::npos);
    }
    // The same file a second time gives every key twice.
    const bool added = content.values().size() > before.size();
    const auto once = content.values();
    const auto again = content.parse(text, "fuzz.txt");
    FUZZ_CHECK(added == again.has_value());
    FUZZ_CHECK(content.values() == once);
    return 0;
}
