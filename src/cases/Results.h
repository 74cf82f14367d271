#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// The case result: diagnosis, judgement and pay.
class Results {
public:
    CentralObject* MainCamera = nullptr;

    void Start() {}
    // Stops game time and opens the result.
    void StartResults();
};

}  // namespace ulvaro
