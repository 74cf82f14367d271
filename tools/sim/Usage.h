#pragma once
#include <map>
#include <string>

namespace ulvaro::sim {

// A command used wrongly: told with the usage hint, exit status 2.
struct UsageError {
    std::string what;
};

// Options of one command: name -> value ("" for a flag).
using Options = std::map<std::string, std::string>;

}  // namespace ulvaro::sim
