#pragma once
#include <string>
#include <string_view>

namespace ulvaro {

// Numbers as the call records and traces write them: the shortest decimal text
// that reads back to exactly the same value, in the form std::to_chars picks
// (fixed or scientific, whichever is shorter: 0.25, 1e-05, 120). Written here
// rather than with std::to_chars because the browser build's C++ library has
// no floating-point to_chars; both builds use this one, so their files agree.
std::string shortestText(double v);
std::string shortestText(float v);

// A whole text read as a number the way std::from_chars reads one: an optional
// '-', digits with an optional point and exponent, or inf / nan; no blanks, no
// '+', no hexadecimal. False (and `out` untouched) for anything else or a value
// out of range.
bool readNumber(std::string_view text, double& out);
bool readNumber(std::string_view text, float& out);

}  // namespace ulvaro
