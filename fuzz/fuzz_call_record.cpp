// A row of the call history, whatever the progress file holds: read back as a
// call or refused, never half read; a call read back is kept again the same,
// and opened in the History screen its debrief and its replay check run
// without a crash, as do its debrief beside the protocol player and a
// take-over of it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzContent.h"
#include "flow/CallRecord.h"
#include "flow/Debrief.h"
#include "flow/Replay.h"
#include "flow/TakeOver.h"

namespace {

using namespace ulvaro;

// The input's parts between NUL bytes: the control log, the start, the debrief, the chart.
std::string_view part(std::string_view& rest) {
    const std::size_t nul = rest.find('\0');
    const std::string_view out = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    CallRow row;
    row.id = 1;
    // The head: the mode and how many steps the call ran come from the first bytes.
    row.mode = size > 0 ? data[0] % 4 : 0;
    row.steps = size > 1 ? data[1] * 8 : 0;
    row.controls = part(rest);
    row.start = part(rest);
    row.debrief = part(rest);
    row.samples = part(rest);
    std::string why;
    const std::optional<CallRecord> call = fromRow(row, &why);
    FUZZ_CHECK(call.has_value() == why.empty());
    if (!call) return 0;

    // Kept again, it reads back as the same call.
    const std::optional<CallRecord> again = fromRow(toRow(*call));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameCall(*again, *call));
    FUZZ_CHECK(again->controls == call->controls);
    FUZZ_CHECK(again->start == call->start && again->speed == call->speed);

    // The History screen replays it to see whether it still plays the same.
    checkReplay(*call, fuzz::english(), "fuzz");

    // Its debrief, and practice from a moment the third byte names, each bounded in steps.
    const Debrief d = debrief(*call, fuzz::english(), 3000);
    FUZZ_CHECK(!d.first || d.first->at <= std::min(d.yours.gameSeconds, d.protocol.record.gameSeconds));
    const CallRecord practice = playPractice(*call, fuzz::english(), size > 2 ? data[2] : 0, {}, 3000);
    FUZZ_CHECK(practice.parent == 0 || practice.parent == call->id);
    return 0;
}
