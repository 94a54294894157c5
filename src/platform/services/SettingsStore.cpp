#include "platform/services/SettingsStore.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/services/FileSystem.h"
#include "platform/services/SettingsBlob.h"

namespace busline {

namespace {

std::string keyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) out += (out.empty() ? "\"" : ", \"") + key + "\"";
    return out;
}
std::optional<std::string> envPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

SettingsStore::SettingsStore(std::shared_ptr<SettingsBlobHost> host)
    : file_(host->name()), persistent_(true), blob_(std::move(host)) {
    if (const std::optional<OpenProblem> problem = open()) {
        failing_ = true;
        messages_.push_back("Cannot open settings file " + file_ + " (" + problem->reason +
                            "); settings are kept in memory only until it can be saved.");
    }
}

SettingsStore SettingsStore::inMemory() {
    return SettingsStore();
}

int32_t SettingsStore::get(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? 0 : it->second.value;
}

void SettingsStore::set(std::string_view key, int32_t value) {
    Entry& entry = entries_[std::string(key)];
    entry.value = value;
    entry.dirty = true;
}

bool SettingsStore::hasKey(std::string_view key) const {
    return entries_.contains(key);
}

std::vector<std::pair<std::string, int32_t>> SettingsStore::entries() const {
    std::vector<std::pair<std::string, int32_t>> result;
    result.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) result.emplace_back(key, entry.value);
    return result;
}

bool SettingsStore::save() {
    ++savesTried_;
    std::optional<std::string> problem;
    if (persistent_ && !attached()) {
        if (auto failed = open()) problem = failed->reason;
    }
    const bool pending = std::any_of(entries_.begin(), entries_.end(),
                                     [](const auto& item) { return item.second.dirty; });
    std::string error;
    if (!problem && attached() && pending && !writeDirtyEntries(error)) problem = error;
    if (problem) {
        saveFailed(*problem);
        return false;
    }
    if (failing_) {
        messages_.push_back("Settings are saved to " + file_ + " again.");
        failing_ = false;
    }
    ++savesDone_;
    for (auto& [key, entry] : entries_) entry.dirty = false;
    return true;
}

bool SettingsStore::everySaveFailed() const {
    return savesTried_ > 0 && savesDone_ == 0;
}

bool SettingsStore::hasUnsavedChanges() const {
    return persistent_ && std::any_of(entries_.begin(), entries_.end(),
                                      [](const auto& item) { return item.second.dirty; });
}

void SettingsStore::saveFailed(const std::string& problem) {
    if (failing_) return;
    failing_ = true;
    messages_.push_back("Could not save settings to " + file_ + " (" + problem +
                        "); they are kept in memory and saved once the file can be written.");
}

std::string SettingsStore::defaultPath() {
    if (auto dir = envPath("BUSLINE_DATA_DIR")) return files::join(*dir, "settings.db");
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = envPath("XDG_DATA_HOME"); xdg && xdg->starts_with('/')) {
        return files::join(*xdg, "busline/settings.db");
    }
    if (auto home = envPath("HOME")) return files::join(*home, ".local/share/busline/settings.db");
    return "settings.db";
}

// A damaged file is moved aside once and replaced by a fresh store; anything
// else that goes wrong leaves the file alone, is returned, and is retried on
// the next save.
std::optional<SettingsStore::OpenProblem> SettingsStore::open() {
    return blob_ ? openBlob() : openFile();
}

// Values set before the file was ever read were derived without seeing it
// (start-up defaults for keys that looked absent), so the file's own value
// stays for every key it holds. Once the file has been read, values set in
// memory are real changes and win.
void SettingsStore::merge(const std::map<std::string, int32_t>& stored) {
    std::vector<std::string> kept;
    for (const auto& [key, value] : stored) {
        auto [it, fresh] = entries_.try_emplace(key, Entry{value, false, value});
        it->second.seen = value;
        if (fresh || seenFile_ || !it->second.dirty) continue;
        if (it->second.value != value) kept.push_back(key);
        it->second = Entry{value, false, value};
    }
    if (!kept.empty())
        messages_.push_back("Settings file " + file_ +
                            " can be reached now; kept its stored " + keyList(kept) +
                            " over the values this run set without seeing them.");
}

void SettingsStore::reportSkipped(const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    messages_.push_back("Settings file " + file_ + ": skipped " + keyList(keys) +
                        ", not a 32-bit whole number under a text key; read the others.");
}

std::optional<SettingsStore::OpenProblem> SettingsStore::openBlob() {
    std::map<std::string, int32_t> stored;
    std::string problem;
    if (!readBlob(stored, problem)) return OpenProblem{problem, false};
    blobOpen_ = true;
    merge(stored);
    seenFile_ = true;
    return std::nullopt;
}

// A blob that is not ours is moved aside, as a damaged file is, and reads as empty.
bool SettingsStore::readBlob(std::map<std::string, int32_t>& stored, std::string& problem) {
    std::string blob;
    bool present = false;
    if (!blob_->read(blob, present, problem)) return false;
    std::string damage;
    stored.clear();
    if (!present || settings_blob::decode(blob, stored, damage)) return true;
    std::string movedTo;
    if (!blob_->moveAside(movedTo, problem)) {
        problem = "it is not a settings store (" + damage + ") and could not be moved aside: " +
                  problem;
        return false;
    }
    messages_.push_back("Settings file " + file_ + " could not be read as a settings store (" +
                        damage + "); moved it to " + movedTo + " and started with fresh settings.");
    stored.clear();
    return true;
}

// Another copy of the game on the same blob (a second browser tab) may have
// saved since this one read it, so the blob is read again and the values
// this run changed are merged into it by the keys' rules (SaveMerge.h); the
// whole blob is then replaced at once, so a save is all there or not at all.
bool SettingsStore::writeBlob(std::string& error) {
    std::map<std::string, int32_t> stored;
    if (!readBlob(stored, error)) return false;
    std::vector<std::pair<Entry*, int32_t>> written;
    for (auto& [key, entry] : entries_) {
        if (!entry.dirty) continue;
        const auto found = stored.find(key);
        const std::optional<int32_t> before =
            found == stored.end() ? std::nullopt : std::optional<int32_t>(found->second);
        const int32_t merged = mergedValue(rules_(key), before, entry.seen, entry.value);
        stored[key] = merged;
        written.emplace_back(&entry, merged);
    }
    if (!blob_->write(settings_blob::encode(stored), error)) return false;
    for (auto& [entry, merged] : written) *entry = Entry{merged, false, merged};
    return true;
}

bool SettingsStore::writeDirtyEntries(std::string& error) {
    return blob_ ? writeBlob(error) : writeFile(error);
}

}  // namespace busline
