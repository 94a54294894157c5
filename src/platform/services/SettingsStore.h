// The player's saved settings and progress: whole numbers by case-sensitive
// name ("level", "musicVolume", ...), kept in a small SQLite file. Reads come
// from memory; a save writes every changed value in one transaction that is
// synced to disk before save() returns, so a crash or power cut never loses a
// save that reported success and never damages an earlier one.
//
// A file that is not our store (damaged, not a database, someone else's
// tables) is never overwritten: it is moved aside to "<file>.corrupt-N", the
// move is reported in messages(), and the game starts with fresh settings.
// A row that cannot be read is skipped and reported; the others load.
//
// A file that cannot be reached at start (locked, no permission) is retried
// at every save. Values set before it was ever read were set without seeing
// it, so when it becomes reachable its stored values win for the keys it
// holds. A file that can be read but not written is loaded read-only.
//
// Only a regular file is ever opened: a FIFO, a device or a folder in place
// of the store or of its log is left alone and the store works in memory. A
// file with anything but our table in it (a trigger, a view, another table)
// is not ours and is moved aside like a damaged one.
//
// Two games may share one file: a save re-reads the stored values of the
// keys it writes in the same transaction and merges them with this game's
// by the rules of SaveMerge.h, so neither game's progress is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/SaveMerge.h"

struct sqlite3;

namespace busline {

class SettingsBlobHost;

namespace detail {
struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
}  // namespace detail

class SettingsStore {
  public:
    // Opens, creating it and its parent folders if needed, the store at `file`.
    // Problems never throw: they are recorded in messages() and the store keeps
    // working in memory, trying the file again on the next save().
    explicit SettingsStore(std::string file);
    // The same store kept as one blob the host holds (SettingsBlob.h), for a
    // host without a file system: the same keys, messages and saves.
    explicit SettingsStore(std::shared_ptr<SettingsBlobHost> host);
    // A store that lives only in memory (tests, headless runs); save() succeeds.
    static SettingsStore inMemory();

    SettingsStore(SettingsStore&&) noexcept = default;
    SettingsStore& operator=(SettingsStore&&) noexcept = default;
    ~SettingsStore() = default;

    // 0 when the key was never set nor loaded.
    int32_t get(std::string_view key) const;
    // Changes the value in memory; it reaches the file with the next save().
    void set(std::string_view key, int32_t value);
    bool hasKey(std::string_view key) const;
    // Writes every value set since the last successful save. False, with a
    // message, when the file cannot be written; the values stay pending.
    bool save();

    // True once saves were asked for and not one of them reached the file.
    bool everySaveFailed() const;
    // True while a value set is not yet in the file (always false in memory).
    bool hasUnsavedChanges() const;

    // How each key's value is merged with the stored one on save (SaveMerge.h).
    void setMergeRules(MergeRules rules) { rules_ = rules; }

    // Problems seen so far: files moved aside, files that could not be opened,
    // rows skipped. Saves that keep failing are reported once, and once more
    // when a save succeeds again.
    const std::vector<std::string>& messages() const { return messages_; }
    // Empty for a store that lives in memory.
    const std::string& file() const { return file_; }
    // Every known key with its value, sorted by key.
    std::vector<std::pair<std::string, int32_t>> entries() const;

    // $BUSLINE_DATA_DIR/settings.db, else $XDG_DATA_HOME/busline/settings.db,
    // else $HOME/.local/share/busline/settings.db, else settings.db in the
    // working folder.
    static std::string defaultPath();

  private:
    struct Entry {
        int32_t value = 0;
        bool dirty = false;
        int32_t seen = 0;  // the value last read from or written to the file; 0 if never there
    };

    SettingsStore() = default;

    struct OpenProblem {
        std::string reason;
        bool lockedOut = false;  // another program holds the file
    };

    std::optional<OpenProblem> open();
    std::optional<OpenProblem> openFile();  // SettingsStoreSqlite.cpp
    std::optional<OpenProblem> openBlob();
    bool readBlob(std::map<std::string, int32_t>& stored, std::string& problem);
    bool writeBlob(std::string& error);
    bool attached() const { return db_ || blobOpen_; }
    void merge(const std::map<std::string, int32_t>& stored);
    void loadReadOnly(const OpenProblem& problem);
    void reportSkipped(const std::vector<std::string>& keys);
    std::optional<std::string> createParentFolder();
    std::optional<std::string> moveAside(const std::string& damage);
    bool writeDirtyEntries(std::string& error);
    bool writeFile(std::string& error);  // SettingsStoreSqlite.cpp
    void saveFailed(const std::string& problem);

    std::string file_;
    bool persistent_ = false;
    detail::SqliteHandle db_;
    std::shared_ptr<SettingsBlobHost> blob_;
    bool blobOpen_ = false;  // the blob was read: saves go to it
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> messages_;
    MergeRules rules_ = lastWriterWins;
    bool seenFile_ = false;  // the file's values have been read
    bool failing_ = false;   // the file cannot be written; already reported
    int savesTried_ = 0;
    int savesDone_ = 0;
};

}  // namespace busline
