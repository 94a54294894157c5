// The level-description reader: the input is a level file. A refused one is
// a list of problems; only a crash, a hang or a leak is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "world/LevelDescription.h"

using namespace busline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFolder folder;
    const auto file = folder.fresh() / "level03.json";
    fuzz::FuzzFolder::write(file, std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> problems;
    world::readLevelDescription(file, problems);
    return 0;
}
