#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Bedside investigations and their findings.
class Research {
public:
    CentralObject* MainCamera = nullptr;

    void Start() {}
};

}  // namespace ulvaro
