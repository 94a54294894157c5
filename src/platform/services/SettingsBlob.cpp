/*
 * Turns a map of whole numbers into checked text and back, and keeps such text in a file. Encoding
 * and decoding share the first line, the escapes and the checksum, so a change to one side alone
 * makes existing blobs count as damaged. The file host passes bytes through without judging them:
 * the store decodes what it read and, if that fails, has the file moved aside.
 */
#include "platform/services/SettingsBlob.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/services/FileSystem.h"

namespace busline {

namespace {

constexpr std::string_view kMagic = "busline-settings 1";
// A store of whole numbers under short names; a bigger blob is not one.
constexpr size_t kMaxBlobBytes = 4u << 20;

// Bytes are taken as unsigned so that a key byte above 127 hashes alike whether the platform's
// char is signed or not.
uint64_t checksum(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)value);
    return text;
}

// Keys may hold any byte; the three that shape a line are written as escapes.
std::string escaped(std::string_view key) {
    std::string out;
    for (const char c : key) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == ' ')
            out += "\\s";
        else
            out += c;
    }
    return out;
}

bool unescaped(std::string_view text, std::string& key) {
    key.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            key += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        const char c = text[i];
        if (c != '\\' && c != 'n' && c != 's') return false;
        key += c == '\\' ? '\\' : c == 'n' ? '\n' : ' ';
    }
    return true;
}

template <class T>
bool whole(std::string_view word, T& out, int base = 10) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out, base);
    return error == std::errc() && end == word.data() + word.size();
}

// The views point into `blob`, which must outlive them. A final newline adds no empty line, but
// text after the last newline counts as one.
std::vector<std::string_view> linesOf(std::string_view blob) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    for (size_t end; (end = blob.find('\n', at)) != std::string_view::npos; at = end + 1)
        lines.push_back(blob.substr(at, end - at));
    if (at != blob.size()) lines.push_back(blob.substr(at));
    return lines;
}

}  // namespace

namespace settings_blob {

std::string encode(const Values& values) {
    std::string body = std::string(kMagic) + "\n";
    for (const auto& [key, value] : values)
        body += escaped(key) + " " + std::to_string(value) + "\n";
    // The checksum covers the first line and the entries, not the end line itself.
    return body + "end " + std::to_string(values.size()) + " " + hex(checksum(body)) + "\n";
}

bool decode(std::string_view blob, Values& values, std::string& damage) {
    const std::vector<std::string_view> lines = linesOf(blob);
    if (lines.empty() || lines.front() != kMagic) {
        damage = "it does not begin with \"" + std::string(kMagic) + "\"";
        return false;
    }
    const std::string_view last = lines.back();
    // For an empty map the blob is 42 bytes: less the 22 of the end line and its newline, 19 are
    // checksummed.
    const size_t bodyBytes = blob.size() - last.size() - (blob.ends_with('\n') ? 1 : 0);
    size_t count = 0;
    uint64_t sum = 0;
    const size_t space = last.rfind(' ');
    // A last space before index 4, as in "end 5", is refused first, or `space - 4` would wrap
    // around.
    if (!last.starts_with("end ") || !blob.ends_with('\n') || space < 4 ||
        !whole(last.substr(4, space - 4), count) || !whole(last.substr(space + 1), sum, 16)) {
        damage = "its end line is missing; it was cut short";
        return false;
    }
    // The first and the end line are different lines by now, so the subtraction cannot go below
    // zero.
    if (sum != checksum(blob.substr(0, bodyBytes)) || count != lines.size() - 2) {
        damage = "its checksum does not match what it holds";
        return false;
    }
    // Filled apart from `values`, which stays untouched if a later line is refused.
    Values read;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        // Escaped keys hold no space, so the gap is the only one; an empty key gives " 7" and
        // reads back.
        const size_t gap = lines[i].rfind(' ');
        std::string key;
        int32_t value = 0;
        if (gap == std::string_view::npos || !unescaped(lines[i].substr(0, gap), key) ||
            !whole(lines[i].substr(gap + 1), value) || !read.emplace(key, value).second) {
            damage = "line " + std::to_string(i + 1) + " is not \"key value\" of a new key";
            return false;
        }
    }
    values = std::move(read);
    return true;
}

}  // namespace settings_blob

bool FileBlobHost::read(std::string& blob, bool& present, std::string& problem) {
    present = files::exists(file_);
    if (!present) return true;
    return files::readFile(file_, kMaxBlobBytes, blob, problem);
}

bool FileBlobHost::write(std::string_view blob, std::string& problem) {
    return files::makeFolders(files::parentOf(file_), problem) &&
           files::writeFile(file_, blob, problem);
}

bool FileBlobHost::moveAside(std::string& movedTo, std::string& problem) {
    // A false with no problem means the name was taken since the check, so the next number is
    // tried; `problem` must therefore come in empty.
    for (int n = 1;; ++n) {
        movedTo = file_ + ".corrupt-" + std::to_string(n);
        if (files::exists(movedTo)) continue;
        if (files::renameIfFree(file_, movedTo, problem)) return true;
        if (!problem.empty()) return false;
    }
}

}  // namespace busline
