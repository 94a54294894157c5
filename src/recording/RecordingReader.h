// Reads a whole recording file, checking as it goes: the format version
// first, then the header's checksum and fields, then every record's checksum,
// number and words, then the end line. Any fault is one message naming the
// file and the line or record where it is ("run.rec: record 1207: damaged
// (its checksum does not match)"); a file that stops before its end line is
// "truncated after record N".
#pragma once

#include <optional>
#include <string>

#include "recording/Recording.h"

namespace busline {

class RecordingReader {
  public:
    static std::optional<Recording> read(const std::string& file, std::string& problem);
};

}  // namespace busline
