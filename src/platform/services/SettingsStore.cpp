#include "platform/services/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/services/FileSystem.h"
#include "platform/services/SettingsBlob.h"

namespace busline {

void detail::SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

namespace {

// What opening the file found: a usable store, a file that is not our store
// (moved aside and replaced), or a file we cannot reach right now (left alone).
enum class Verdict { kUsable, kDamaged, kUnreachable };

struct Outcome {
    Verdict verdict = Verdict::kUsable;
    std::string reason;
    int code = 0;  // SQLite's result code when SQLite failed
};

using Loaded = std::map<std::string, int32_t>;

// What a file held: its values and the keys of rows that could not be read.
struct Contents {
    Loaded values;
    std::vector<std::string> skipped;
};

// Bumped whenever the table layout changes; a file with another version is not ours.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// The columns of our table as PRAGMA table_info reports them: name:type:notnull:pk.
constexpr std::string_view kExpectedColumns = "key:TEXT:1:1;value:INTEGER:1:0;";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// How long a save waits for another process (a tool reading the file) to let go.
constexpr int kBusyTimeoutMs = 2000;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Outcome usable() {
    return {};
}
Outcome damaged(std::string reason) {
    return {Verdict::kDamaged, std::move(reason)};
}

// Only a file SQLite cannot make sense of counts as damaged; busy, locked,
// permission and I/O errors say nothing about the file's contents.
Outcome failure(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const bool corrupt = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {corrupt ? Verdict::kDamaged : Verdict::kUnreachable, sqlite3_errmsg(db), rc};
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Runs one statement, handing each result row to `onRow`.
template <typename OnRow>
Outcome forEachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement stmt(raw);
    if (rc != SQLITE_OK) return failure(db, rc);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    if (rc != SQLITE_DONE) return failure(db, rc);
    return usable();
}

Outcome execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? usable() : failure(db, rc);
}

Outcome queryInt(sqlite3* db, const char* sql, int64_t& out) {
    return forEachRow(db, sql, [&](sqlite3_stmt* row) { out = sqlite3_column_int64(row, 0); });
}

Outcome checkIntegrity(sqlite3* db) {
    std::string verdict;
    Outcome outcome = forEachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        if (verdict.empty()) verdict = columnText(row, 0);
    });
    if (outcome.verdict != Verdict::kUsable || verdict == "ok") return outcome;
    return damaged("integrity check failed: " + verdict);
}

Outcome readColumns(sqlite3* db, std::string& columns) {
    return forEachRow(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* row) {
        columns += columnText(row, 1) + ':' + columnText(row, 2) + ':' + columnText(row, 3) + ':' +
                   columnText(row, 5) + ';';
    });
}

// Our store holds the settings table, with our columns and version, and at most
// the tables SQLite keeps for itself ("sqlite_stat1" after an ANALYZE). An
// empty database with version 0 is a store that has not been set up yet.
Outcome checkSchema(sqlite3* db, bool& fresh) {
    int64_t version = 0, objects = 0, otherTables = 0;
    std::string columns;
    for (Outcome step : {queryInt(db, "PRAGMA user_version", version),
                         queryInt(db, "SELECT count(*) FROM sqlite_schema", objects),
                         queryInt(db,
                                  "SELECT count(*) FROM sqlite_schema "
                                  "WHERE type = 'table' AND name <> 'settings' "
                                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                  otherTables),
                         readColumns(db, columns)}) {
        if (step.verdict != Verdict::kUsable) return step;
    }
    fresh = version == 0 && objects == 0;
    if (fresh) return usable();
    if (version != kSchemaVersion) return damaged("unknown version " + std::to_string(version));
    if (otherTables != 0 || columns != kExpectedColumns)
        return damaged("unexpected tables or columns");
    return usable();
}

// Table and version go in together, so a crash cannot leave a half set-up store.
Outcome createSchema(sqlite3* db) {
    const std::string sql = std::string("BEGIN;") + kCreateTable +
                            ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
    return execute(db, sql.c_str());
}

bool fitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A row that is not a text key with a 32-bit whole number is skipped and
// named in `skipped`; the other rows still load.
Outcome loadValues(sqlite3* db, Loaded& loaded, std::vector<std::string>& skipped) {
    return forEachRow(db, "SELECT key, value FROM settings", [&](sqlite3_stmt* row) {
        const int64_t value = sqlite3_column_int64(row, 1);
        const bool valid = sqlite3_column_type(row, 0) == SQLITE_TEXT &&
                           sqlite3_column_type(row, 1) == SQLITE_INTEGER && fitsInt32(value);
        if (valid)
            loaded.emplace(columnText(row, 0), int32_t(value));
        else
            skipped.push_back(columnText(row, 0));
    });
}

// Checks the file really is our store, sets it up if it is new, and loads it.
// Nothing is written until the file has passed every check, so a file that
// fails one is moved aside exactly as it was found. WAL with FULL sync makes
// every committed save durable before save() returns and keeps earlier saves
// intact if the process dies halfway through one.
Outcome prepareStore(sqlite3* db, Contents& contents) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing normally folds the log into the file; a file that turns out not
    // to be ours must keep both untouched for its backup.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool fresh = false;
    Outcome outcome = execute(db, "PRAGMA synchronous = FULL");
    if (outcome.verdict == Verdict::kUsable) outcome = checkIntegrity(db);
    if (outcome.verdict == Verdict::kUsable) outcome = checkSchema(db, fresh);
    if (outcome.verdict == Verdict::kUsable && !fresh)
        outcome = loadValues(db, contents.values, contents.skipped);
    if (outcome.verdict != Verdict::kUsable) return outcome;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    outcome = execute(db, "PRAGMA journal_mode = WAL");
    if (outcome.verdict == Verdict::kUsable && fresh) outcome = createSchema(db);
    return outcome;
}

struct Attached {
    Outcome outcome;
    detail::SqliteHandle db;
    Contents contents;
};

Attached attach(const std::string& file) {
    Attached result;
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    result.db.reset(raw);
    result.outcome = rc == SQLITE_OK ? prepareStore(raw, result.contents) : failure(raw, rc);
    if (result.outcome.verdict != Verdict::kUsable) result.db.reset();
    return result;
}

// A URI naming `file`, for the open flags only a URI can carry.
std::string fileUri(const std::string& file, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : files::absolute(file)) {
        if (c == '%' || c == '?' || c == '#' || c < ' ' || c >= 0x7f) {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 0xf]};
        } else {
            uri += char(c);
        }
    }
    return uri + query;
}

bool hasUnfoldedLog(const std::string& file) {
    return files::sizeOf(file + "-wal") > 0;
}

// Reads a store that cannot be opened for writing (a read-only folder or
// file). Without a log waiting to be folded in, the file alone holds every
// save, so it can be read as immutable, which needs no lock files beside it.
Outcome readOnly(const std::string& file, Contents& contents) {
    const std::string uri = fileUri(file, hasUnfoldedLog(file) ? "" : "?immutable=1");
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const detail::SqliteHandle db(raw);
    if (rc != SQLITE_OK) return failure(raw, rc);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    bool fresh = false;
    Outcome outcome = checkIntegrity(raw);
    if (outcome.verdict == Verdict::kUsable) outcome = checkSchema(raw, fresh);
    if (outcome.verdict == Verdict::kUsable && fresh) return damaged("no settings in it yet");
    if (outcome.verdict == Verdict::kUsable)
        outcome = loadValues(raw, contents.values, contents.skipped);
    return outcome;
}

// Busy and locked mean another program is writing right now: what the file
// holds at this moment is not to be trusted.
bool isLockedOut(const Outcome& outcome) {
    const int primary = outcome.code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string keyList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) out += (out.empty() ? "\"" : ", \"") + key + "\"";
    return out;
}

std::string withSuffix(const std::string& file, const char* suffix) {
    std::string result = file;
    result += suffix;
    return result;
}

// SQLite keeps a damaged store's unfinished writes next to it; they belong
// with the backup, and a fresh store must not pick them up.
constexpr const char* kSidecars[] = {"-wal", "-journal"};

bool nameIsFree(const std::string& backup) {
    if (files::exists(backup)) return false;
    for (const char* sidecar : kSidecars) {
        if (files::exists(withSuffix(backup, sidecar))) return false;
    }
    return true;
}

// Renames never replacing an existing file, so no backup is lost even if
// another copy of the game makes one at the same moment.
std::optional<std::string> moveToBackup(const std::string& file, std::string& problem) {
    for (int n = 1;; ++n) {
        const std::string backup = withSuffix(file, (".corrupt-" + std::to_string(n)).c_str());
        if (!nameIsFree(backup)) continue;
        if (files::renameIfFree(file, backup, problem)) return backup;
        if (!problem.empty()) return std::nullopt;
    }
}

bool moveSidecars(const std::string& file, const std::string& backup, std::string& problem) {
    for (const char* sidecar : kSidecars) {
        const std::string from = withSuffix(file, sidecar);
        if (files::exists(from) && !files::rename(from, withSuffix(backup, sidecar), problem))
            return false;
    }
    // The shared-memory index is rebuilt from the files it describes.
    files::remove(withSuffix(file, "-shm"));
    return true;
}

std::optional<std::string> envPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)), persistent_(true) {
    if (const std::optional<OpenProblem> problem = open()) loadReadOnly(*problem);
}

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
    if (blob_) return openBlob();
    if (auto problem = createParentFolder()) return OpenProblem{*problem, false};
    Attached attached = attach(file_);
    if (attached.outcome.verdict == Verdict::kDamaged) {
        if (auto problem = moveAside(attached.outcome.reason)) return OpenProblem{*problem, false};
        attached = attach(file_);
    }
    if (attached.outcome.verdict != Verdict::kUsable)
        return OpenProblem{attached.outcome.reason, isLockedOut(attached.outcome)};
    db_ = std::move(attached.db);
    reportSkipped(attached.contents.skipped);
    merge(attached.contents.values);
    seenFile_ = true;
    return std::nullopt;
}

// Values set before the file was ever read were derived without seeing it
// (start-up defaults for keys that looked absent), so the file's own value
// stays for every key it holds. Once the file has been read, values set in
// memory are real changes and win.
void SettingsStore::merge(const std::map<std::string, int32_t>& stored) {
    std::vector<std::string> kept;
    for (const auto& [key, value] : stored) {
        auto [it, fresh] = entries_.try_emplace(key, Entry{value, false});
        if (fresh || seenFile_ || !it->second.dirty) continue;
        if (it->second.value != value) kept.push_back(key);
        it->second = Entry{value, false};
    }
    if (!kept.empty())
        messages_.push_back("Settings file " + file_ +
                            " can be reached now; kept its stored " + keyList(kept) +
                            " over the values this run set without seeing them.");
}

// What the file holds while another program writes it is not to be trusted,
// so a locked file is not read.
void SettingsStore::loadReadOnly(const OpenProblem& problem) {
    failing_ = true;
    Contents contents;
    if (problem.lockedOut || readOnly(file_, contents).verdict != Verdict::kUsable) {
        messages_.push_back("Cannot open settings file " + file_ + " (" + problem.reason +
                            "); settings are kept in memory only until it can be saved.");
        return;
    }
    reportSkipped(contents.skipped);
    merge(contents.values);
    seenFile_ = true;
    messages_.push_back("Settings file " + file_ + " cannot be written (" +
                        problem.reason +
                        "); its settings were read, but progress will not be kept.");
}

void SettingsStore::reportSkipped(const std::vector<std::string>& keys) {
    if (keys.empty()) return;
    messages_.push_back("Settings file " + file_ + ": skipped " + keyList(keys) +
                        ", not a 32-bit whole number under a text key; read the others.");
}

std::optional<std::string> SettingsStore::createParentFolder() {
    const std::string folder = files::parentOf(file_);
    std::string problem;
    if (files::makeFolders(folder, problem)) return std::nullopt;
    return problem;
}

std::optional<std::string> SettingsStore::moveAside(const std::string& damage) {
    std::string problem;
    const std::optional<std::string> backup = moveToBackup(file_, problem);
    if (!backup || !moveSidecars(file_, *backup, problem))
        return "it is not a settings store (" + damage + ") and could not be moved aside: " +
               problem;
    messages_.push_back("Settings file " + file_ +
                        " could not be read as a settings store (" + damage + "); moved it to " +
                        *backup + " and started with fresh settings.");
    return std::nullopt;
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
// saved since this one read it, so the blob is read again and only the
// values this run changed are written over it; the whole blob is then
// replaced at once, so a save is all there or not at all.
bool SettingsStore::writeBlob(std::string& error) {
    std::map<std::string, int32_t> stored;
    if (!readBlob(stored, error)) return false;
    for (const auto& [key, entry] : entries_)
        if (entry.dirty) stored[key] = entry.value;
    return blob_->write(settings_blob::encode(stored), error);
}

// All pending values go in one transaction: either every one of them is on
// disk when this returns true, or none is and they stay pending.
bool SettingsStore::writeDirtyEntries(std::string& error) {
    if (blob_) return writeBlob(error);
    sqlite3* db = db_.get();
    sqlite3_stmt* raw = nullptr;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, kUpsert, -1, &raw, nullptr) == SQLITE_OK;
    const Statement upsert(raw);
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
        if (!it->second.dirty) continue;
        sqlite3_bind_text(raw, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_int64(raw, 2, it->second.value);
        ok = sqlite3_step(raw) == SQLITE_DONE;
        sqlite3_reset(raw);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    error = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace busline
