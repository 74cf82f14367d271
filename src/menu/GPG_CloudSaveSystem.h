#pragma once

namespace ulvaro {

class GPG_CloudSaveSystem {
public:
    // needed by MenuStartScript
    void SaveCheck();
};

}  // namespace ulvaro
