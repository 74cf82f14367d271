// A script of controls from any file: parsed whole, or refused naming the line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The list starts with one blank entry, so the refusal check below can tell a cleared list
    // from one left alone.
    std::vector<ulvaro::ScriptLine> lines{ulvaro::ScriptLine{}};  // must be emptied on refusal
    const auto error = ulvaro::parseScript(text, "fuzz.txt", lines);
    if (error) {
        FUZZ_CHECK(lines.empty());
        FUZZ_CHECK(error->rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    double last = 0;
    int lastLine = 0;
    for (const ulvaro::ScriptLine& l : lines) {
        // Strictly rising from 0 means that line numbers start at 1 and no line gives two entries,
        // while the times below may be equal.
        FUZZ_CHECK(l.line > lastLine);
        FUZZ_CHECK(l.seconds >= last && l.seconds <= 1e6);
        FUZZ_CHECK(!l.control.empty() && l.control.front() != ' ' && l.control.back() != ' ');
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // non-ASCII names would fail.
        for (char ch : l.control) FUZZ_CHECK(static_cast<unsigned char>(ch) >= 0x20 && ch != '#');
        last = l.seconds;
        lastLine = l.line;
    }
    return 0;
}
