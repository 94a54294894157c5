// Writes a recording as the run goes: the header at once, then one record per
// poll, then the end line with the count and the final state hash. A run that
// stops before finish() leaves a file without its end line, which the reader
// reports as truncated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/FileSystem.h"
#include "recording/Recording.h"

namespace busline {

class RecordingWriter {
  public:
    RecordingWriter(std::string file, const RecordingHeader& header);

    // Empty while all is well; else why the file cannot be written.
    const std::string& problem() const { return problem_; }
    const std::string& file() const { return out_.path(); }
    void write(const PollRecord& record);
    size_t records() const { return records_; }
    // Writes the end line and closes the file; false (with problem()) if it failed.
    bool finish(uint64_t finalHash);

  private:
    void check();

    files::Writer out_;
    size_t records_ = 0;
    std::string problem_;
};

}  // namespace busline
