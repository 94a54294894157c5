/*
 * Takes a steering mode number, counting every accepted call, repeats included.
 */
#include "platform/core/MobileControls.h"

namespace busline {

void MobileControls::setMode(int mode) {
    if (mode < 0 || mode > 3) return;
    mode_ = SteeringMode(mode);
    ++changes_;
}

}  // namespace busline
