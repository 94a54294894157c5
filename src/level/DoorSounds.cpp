/*
 * Compares the doors' old and new state, sounding only a change.
 */
#include "level/DoorSounds.h"

namespace busline {

void soundDoors(Published& out, bool wasOpen, bool open) {
    if (open == wasOpen) return;
    if (open) out.startSound("door_chime");
    out.startSound("door_hiss");
}

}  // namespace busline
