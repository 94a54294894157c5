// The keys of the saved progress. Every value is a 32-bit integer; a key never
// stored reads as 0. The two scenes share nothing else: the menu stores the
// level and bus to play, the gameplay scene reads them, pays rewards into
// "Points", raises the unlock counters and sets "IsNext" to go straight on.
#pragma once

#include <string>
#include <string_view>

namespace busline::keys {

inline constexpr std::string_view kLevel = "level";       // level to play, 0 to 39
inline constexpr std::string_view kBusNo = "BusNo";       // position of the chosen bus
inline constexpr std::string_view kPoints = "Points";     // the player's balance
inline constexpr std::string_view kLevel1 = "Level1";     // open buttons of mode 1, from 0
inline constexpr std::string_view kLevel2 = "Level2";     // open buttons of mode 2, from 10
inline constexpr std::string_view kLevel3 = "Level3";     // open buttons of mode 3, from 25
inline constexpr std::string_view kIsNext = "IsNext";     // 1: the menu goes on to the next level
inline constexpr std::string_view kMusicOn = "music_on";  // 0 music on, 1 music off

// Ownership of a garage bus: 1 owned, 0 locked. The key is the bus object's
// name followed directly by "IsUnlock", so renaming a bus orphans its entry.
inline std::string vehicleKey(std::string_view vehicleName) {
    return std::string(vehicleName) + "IsUnlock";
}

}  // namespace busline::keys
