/*
 * Formats the header, the records and the end line, and passes each to the output file at once.
 * The first failure is kept in `problem_`, and from then on nothing more is written.
 */
#include "recording/RecordingWriter.h"

#include "game/Fnv1a.h"
#include "recording/RecordingLine.h"

namespace busline {

namespace {

// The returned text, final line break included, is exactly what the header checksum covers.
std::string headerText(const RecordingHeader& h) {
    std::string text = std::string(RecordingLine::kMagic) + " " + std::to_string(h.version) + "\n";
    text += "content " + Fnv1a::hex(h.content) + "\n";
    text += "level " + std::to_string(h.level) + "\n";
    text += "bus " + std::to_string(h.bus) + "\n";
    if (!h.startScene.empty()) text += "start-scene " + RecordingLine::escape(h.startScene) + "\n";
    text += "frame-time " + RecordingLine::number(h.frameTime) + "\n";
    for (const auto& [key, value] : h.settings)
        text += "setting " + RecordingLine::escape(key) + " " + std::to_string(value) + "\n";
    return text;
}

}  // namespace

RecordingWriter::RecordingWriter(std::string file, const RecordingHeader& header)
    : out_(std::move(file)) {
    const std::string text = headerText(header);
    out_.write(text + "header " + RecordingLine::checksum(text) + '\n');
    check();
}

void RecordingWriter::write(const PollRecord& record) {
    if (!problem_.empty()) return;
    // Raised before use, so the first record is number 1, as the reader expects.
    ++records_;
    out_.write(RecordingLine::record(records_, record) + '\n');
    check();
}

bool RecordingWriter::finish(uint64_t finalHash) {
    if (problem_.empty()) {
        out_.write(RecordingLine::sealed("end " + std::to_string(records_) + " " +
                                         Fnv1a::hex(finalHash)) +
                   '\n');
        out_.close();
        // Checked after closing, so that a failure in the close also makes `finish` return false.
        check();
    }
    return problem_.empty();
}

void RecordingWriter::check() {
    if (!out_.good() && problem_.empty())
        problem_ = "cannot write the recording \"" + out_.path() + "\" (" + out_.problem() + ")";
}

}  // namespace busline
