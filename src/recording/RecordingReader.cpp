/*
 * Loads a recording file into memory, cuts it into lines and checks them front to back. `Reading`
 * does the checking in four stages (version, header, records, end line), which share `at_` as the
 * position in the file and must run in that order, as each starts where the one before stopped.
 * The first fault stores its message in `problem_` and stops the rest, so the caller gets either a
 * complete recording or one reason.
 */
#include "recording/RecordingReader.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "platform/services/FileSystem.h"
#include "platform/services/NumberText.h"
#include "recording/RecordingLine.h"

namespace busline {

namespace {

// Hours of play at sixty polls a second; a bigger file is not a recording.
constexpr size_t kMaxRecordingBytes = 256u << 20;

template <class T>
bool parse(std::string_view word, T& out, int base = 10) {
    return parseNumber(word, out, base);
}

// The value must be above 0 and at most 1; a NaN fails both comparisons.
bool parseTime(std::string_view word, double& out) {
    return parseNumber(word, out) && out > 0 && out <= 1;
}

// Made for a single `read`, since the position and the problem are not reset between calls.
class Reading {
  public:
    Reading(std::string name, std::vector<std::string> lines)
        : name_(std::move(name)), lines_(std::move(lines)) {}

    std::optional<Recording> read(std::string& problem) {
        Recording r;
        // The `&&` chain stops at the first stage that fails, so a later stage can count on the
        // earlier ones having passed.
        const bool ok = version(r.header) && header(r.header) && records(r) && end(r);
        if (!ok) problem = problem_;
        if (!ok) return std::nullopt;
        return r;
    }

  private:
    bool fail(const std::string& where, const std::string& what) {
        problem_ = name_ + ": " + where + ": " + what;
        return false;
    }
    // `at_` counts from 0 and the message from 1, so the line must be reported before `at_` moves
    // on.
    bool failLine(const std::string& what) { return fail("line " + std::to_string(at_ + 1), what); }

    // Comes first because the rest of the layout is known only for the one supported version.
    bool version(RecordingHeader& h) {
        const std::string magic = RecordingLine::kMagic;
        if (lines_.empty() || lines_[0].rfind(magic + " ", 0) != 0)
            return fail("line 1", "not a Busline recording (it should begin \"" + magic + " 1\")");
        if (!parse(std::string_view(lines_[0]).substr(magic.size() + 1), h.version))
            return fail("line 1", "the format version is not a number");
        if (h.version != RecordingHeader::kVersion)
            return fail("line 1", "a recording of format version " + std::to_string(h.version) +
                                      "; this game reads version " +
                                      std::to_string(RecordingHeader::kVersion));
        at_ = 1;
        return true;
    }

    bool header(RecordingHeader& h) {
        // Rebuilds the text the writer hashed, the first line and each line break included;
        // leaving either out would make every header look damaged.
        std::string text = lines_[0] + "\n";
        for (; at_ < lines_.size(); ++at_) {
            const std::vector<std::string_view> w = RecordingLine::words(lines_[at_]);
            if (w[0] == "header") {
                if (w.size() != 2 || w[1] != RecordingLine::checksum(text))
                    return failLine("the header is damaged (its checksum does not match)");
                ++at_;
                return true;
            }
            // Fields are read before the checksum is reached, so a garbled one is reported by its
            // own line. A field that is absent keeps its default, which is how an empty start
            // scene, never written, comes back empty.
            if (!field(h, w)) return false;
            text += lines_[at_] + "\n";
        }
        return fail("the header", "truncated (no \"header\" line)");
    }

    // A known name with a bad value matches no branch and ends at the same message as an unknown
    // name. The hash must have its full 16 hex digits, so a shortened one is refused.
    bool field(RecordingHeader& h, const std::vector<std::string_view>& w) {
        const bool two = w.size() == 2;
        if (w[0] == "content" && two && w[1].size() == 16 && parse(w[1], h.content, 16))
            return true;
        if (w[0] == "level" && two && parse(w[1], h.level)) return true;
        if (w[0] == "bus" && two && parse(w[1], h.bus)) return true;
        if (w[0] == "frame-time" && two && parseTime(w[1], h.frameTime)) return true;
        if (w[0] == "start-scene" && two) {
            std::optional<std::string> scene = RecordingLine::unescape(w[1]);
            if (scene) h.startScene = std::move(*scene);
            if (scene) return true;
        }
        if (w[0] == "setting" && w.size() == 3) {
            std::optional<std::string> key = RecordingLine::unescape(w[1]);
            int32_t value = 0;
            if (key && parse(w[2], value)) {
                h.settings.emplace_back(std::move(*key), value);
                return true;
            }
        }
        return failLine("a header line that does not read: \"" + lines_[at_] + "\"");
    }

    bool records(Recording& r) {
        // A record starts with its number, so a line starting with "end " cannot be one.
        for (; at_ < lines_.size() && !lines_[at_].starts_with("end "); ++at_) {
            const std::string where = "record " + std::to_string(r.polls.size() + 1);
            std::optional<std::string_view> text = RecordingLine::unsealed(lines_[at_]);
            if (!text) return fail(where, "damaged (its checksum does not match)");
            PollRecord record;
            // Records are numbered from 1, so the next number is the count so far plus one. If
            // record 5 is lost, the following line is reported as numbered 6 where record 5
            // belongs, although its checksum matches.
            const std::string wrong = RecordingLine::parseRecord(*text, r.polls.size() + 1, record);
            if (!wrong.empty()) return fail(where, wrong);
            r.polls.push_back(std::move(record));
        }
        return true;
    }

    // The count in the end line is a second check: whole records missing just before it leave the
    // numbering unbroken, and only the count shows the loss.
    bool end(Recording& r) {
        const std::string after = "after record " + std::to_string(r.polls.size());
        if (at_ >= lines_.size()) return fail("truncated " + after, "the end line is missing");
        std::optional<std::string_view> text = RecordingLine::unsealed(lines_[at_]);
        if (!text) return fail("the end line " + after, "damaged (its checksum does not match)");
        const std::vector<std::string_view> w = RecordingLine::words(*text);
        size_t count = 0;
        if (w.size() != 3 || !parse(w[1], count) || w[2].size() != 16 ||
            !parse(w[2], r.finalHash, 16))
            return fail("the end line " + after, "it does not read");
        if (count != r.polls.size())
            return fail("the end line", "it counts " + std::to_string(count) +
                                            " records, the file holds " +
                                            std::to_string(r.polls.size()));
        // The end line must be the last one, so anything appended to a finished recording makes it
        // unreadable.
        if (at_ + 1 != lines_.size()) return fail("the end line", "lines follow it");
        return true;
    }

    std::string name_;
    std::vector<std::string> lines_;
    // Index of the next line to read.
    size_t at_ = 0;
    std::string problem_;
};

}  // namespace

std::optional<Recording> RecordingReader::read(const std::string& file,
                                               std::string& problem) {
    std::string text;
    std::string why;
    if (!files::readFile(file, kMaxRecordingBytes, text, why)) {
        problem = "cannot read the recording \"" + file + "\" (" + why + ")";
        return std::nullopt;
    }
    // A last line without its line break was cut short, so only whole lines count.
    std::vector<std::string> lines;
    // For "a\nb" the loop stores "a" and stops, as no break follows "b". A cut end line is thus
    // dropped and reported as missing.
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return Reading(file, std::move(lines)).read(problem);
}

}  // namespace busline
