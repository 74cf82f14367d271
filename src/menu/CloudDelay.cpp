/*
 * Swaps the waiting indicator for the content when a three-second timer runs out.
 */
#include "menu/CloudDelay.h"

namespace ulvaro {

void CloudDelay::Start() {
    scheduler_.after(3.0, [this] { Wait(); });
}

void CloudDelay::Wait() {
    if (Wait_o) Wait_o->SetActive(false);
    if (Content_o) Content_o->SetActive(true);
}

}  // namespace ulvaro
