// The recording reader: the input is a recording file. A damaged one is one
// message; only a crash, a hang or a leak is a finding.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "recording/RecordingReader.h"

using namespace busline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFolder folder;
    const auto file = folder.fresh() / "run.rec";
    fuzz::FuzzFolder::write(file, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string problem;
    RecordingReader::read(file, problem);
    return 0;
}
