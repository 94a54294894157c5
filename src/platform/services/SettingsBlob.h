// The settings store kept as one blob of text that the host holds, for hosts
// without a file system of their own: under Node a file, in a browser its
// storage. The blob names itself and ends with a count and a checksum, so a
// blob cut short, damaged or written by someone else is known as such and
// moved aside, never read as settings nor overwritten.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace busline {

// Where the blob lives. Every call says whether it worked; a problem is a
// sentence for the report.
class SettingsBlobHost {
  public:
    virtual ~SettingsBlobHost() = default;
    // How the blob is named in messages ("settings.blob", "the browser's storage").
    virtual std::string name() const = 0;
    // The blob, or `present` false if there is none yet.
    virtual bool read(std::string& blob, bool& present, std::string& problem) = 0;
    // Replaces the blob as a whole: once it returns true the new blob is what
    // the next read gives, even after a crash; on failure the old one stays.
    virtual bool write(std::string_view blob, std::string& problem) = 0;
    // Keeps the blob under another name, out of the store's way; says which.
    virtual bool moveAside(std::string& movedTo, std::string& problem) = 0;
};

// A blob in a file, through the file layer: written whole and synced, then
// renamed over the old one; moved aside to "<file>.corrupt-N".
class FileBlobHost : public SettingsBlobHost {
  public:
    explicit FileBlobHost(std::string file) : file_(std::move(file)) {}
    std::string name() const override { return file_; }
    bool read(std::string& blob, bool& present, std::string& problem) override;
    bool write(std::string_view blob, std::string& problem) override;
    bool moveAside(std::string& movedTo, std::string& problem) override;

  private:
    std::string file_;
};

namespace settings_blob {

using Values = std::map<std::string, int32_t>;

// The values as a blob: a first line naming the format, one "key value" line
// per value (keys escaped), and an end line with the count and a checksum.
std::string encode(const Values& values);
// The values of a blob; false, with what is wrong, if it is not one of ours
// or is damaged.
bool decode(std::string_view blob, Values& values, std::string& damage);

}  // namespace settings_blob

}  // namespace busline
