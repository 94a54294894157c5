/*
 * Carries the settings blob between the game and the page's storage through the table of calls,
 * turning their integer answers into a result and a message. Finding no blob is a success with
 * present false; a failure is an answer that makes no sense or a blob that keeps growing.
 */
#include "hosts/browser/PageStorage.h"

#include <climits>

namespace busline::browser {

namespace {

constexpr int kNone = -1;
constexpr int kTooSmall = -2;
// Another tab may save between asking the size and reading: a few tries.
constexpr int kReadTries = 3;

}  // namespace

bool PageStorage::read(std::string& blob, bool& present, std::string& problem) {
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        const int size = calls_.size();
        // A size of 0 is a stored but empty blob, and so still present.
        present = size >= 0;
        if (!present) return true;
        blob.assign(size_t(size), '\0');
        const int got = calls_.read(blob.data(), size);
        if (got == kNone) {
            present = false;
            return true;
        }
        if (got == kTooSmall) continue;  // it grew meanwhile
        if (got < 0 || got > size) {
            problem = "the page's storage answered a read with " + std::to_string(got);
            return false;
        }
        // The blob may also have shrunk since its size was asked: 100 bytes expected and 80 copied
        // leaves 80.
        blob.resize(size_t(got));
        return true;
    }
    problem = "the settings kept changing while they were read";
    return false;
}

bool PageStorage::write(std::string_view blob, std::string& problem) {
    // The length crosses to the page as an int.
    if (blob.size() > size_t(INT_MAX)) {
        problem = "the settings are too large for the browser's storage";
        return false;
    }
    if (calls_.write(blob.data(), int(blob.size())) == 1) return true;
    problem = "the browser refused to store them: its storage is full or blocked";
    return false;
}

bool PageStorage::moveAside(std::string& movedTo, std::string& problem) {
    if (calls_.moveAside() == 1) {
        movedTo = "a key of its own (busline.settings.corrupt-N)";
        return true;
    }
    problem = "the browser would not keep a copy under another name";
    return false;
}

}  // namespace busline::browser
