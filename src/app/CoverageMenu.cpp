/*
 * Hands out one coverage table for the menu, built at first use.
 */
#include "app/Coverage.h"

namespace ulvaro::app {

const std::vector<Coverage>& menuCoverage() {
    static const std::vector<Coverage> table = [] {
        std::vector<Coverage> t;
        return t;
    }();
    return table;
}

}  // namespace ulvaro::app
