/*
 * Decides which reads and writes reach the memory store; a failing read and the chosen write set
 * the same flag, and since nothing clears it, later writes are refused though still counted.
 */
#include "support/FaultyStore.h"

namespace ulvaro::test {

bool FaultyStore::read() const {
    if (readsFail) failed_ = true;
    return !readsFail;
}

bool FaultyStore::write() {
    ++writes;
    if (writes == failWrite) failed_ = true;
    return !failed_;
}

bool FaultyStore::writeAll(const std::vector<Write>& batch) {
    if (!write()) return false;
    m_.writeAll(batch);
    std::vector<std::string>& keys = batches.emplace_back();
    for (const Write& w : batch) keys.push_back(w.key);
    return true;
}

}  // namespace ulvaro::test
