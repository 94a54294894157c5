// The settings store where there is no SQLite (the WebAssembly build): a
// store named by a file keeps its settings as a blob in that file
// (FileBlobHost), with the same keys, messages and saves as on the desktop.
#include <memory>

#include "platform/services/SettingsBlob.h"
#include "platform/services/SettingsStore.h"

namespace busline {

namespace {

constexpr const char* kBlobOnly = "this build keeps settings only as a blob";

}  // namespace

// No store here ever holds an SQLite file.
void detail::SqliteCloser::operator()(sqlite3*) const {}

SettingsStore::SettingsStore(std::string file)
    : SettingsStore(std::make_shared<FileBlobHost>(std::move(file))) {}

// Every store here has its blob, so open() and writeDirtyEntries() go to it
// and these answer only a caller that forgot.
std::optional<SettingsStore::OpenProblem> SettingsStore::openFile() {
    return OpenProblem{kBlobOnly, false};
}

bool SettingsStore::writeFile(std::string& error) {
    error = kBlobOnly;
    return false;
}

}  // namespace busline
