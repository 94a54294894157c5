/*
 * Destroys any coroutine frame still held, one that release() has not handed over.
 */
#include "platform/core/TimedSequence.h"

namespace busline {

TimedSequence& TimedSequence::operator=(TimedSequence&& o) noexcept {
    if (this != &o) {
        // Overwriting h_ first would leak the old frame.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

TimedSequence::~TimedSequence() {
    if (h_) h_.destroy();
}

}  // namespace busline
