// busline_savestress: saves the settings store in bursts until it is killed,
// for the kill test (kill_test.sh). Every save writes one number under
// several keys in one transaction, each number one more than the last; after
// a save reports success the number is printed, so the printed numbers are
// the acknowledged saves. It starts from the number the store holds.
//
//   busline_savestress FILE          save in bursts, printing each acknowledged number
//   busline_savestress --read FILE   print the stored number, or a line saying what is wrong
//   busline_savestress --show FILE   print every stored key=value, and the store's messages
//   busline_savestress --set FILE KEY=VALUE...   store the values (a player set up for a test)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/services/SettingsStore.h"

namespace {

using busline::SettingsStore;

constexpr const char* kKeys[] = {"counter", "Level1", "Points", "music_on"};
constexpr int kBurst = 20;

// Exits 1 and says why when the store is damaged or its keys disagree.
int readBack(const char* file) {
    SettingsStore store(file);
    for (const std::string& m : store.messages()) std::printf("message: %s\n", m.c_str());
    if (!store.messages().empty()) return 1;
    const int32_t value = store.get(kKeys[0]);
    for (const char* key : kKeys)
        if (store.get(key) != value) {
            std::printf("torn save: \"%s\" is %d, \"%s\" is %d\n", kKeys[0], value, key,
                        store.get(key));
            return 1;
        }
    std::printf("%d\n", value);
    return 0;
}

int show(const char* file) {
    const SettingsStore store(file);
    for (const std::string& m : store.messages()) std::printf("message: %s\n", m.c_str());
    for (const auto& [key, value] : store.entries()) std::printf("%s=%d\n", key.c_str(), value);
    return store.messages().empty() ? 0 : 1;
}

int setValues(const char* file, int count, char** pairs) {
    SettingsStore store(file);
    for (int i = 0; i < count; ++i) {
        const char* equals = std::strchr(pairs[i], '=');
        if (!equals) {
            std::fprintf(stderr, "not KEY=VALUE: %s\n", pairs[i]);
            return 2;
        }
        store.set(std::string(pairs[i], size_t(equals - pairs[i])),
                  int32_t(std::strtol(equals + 1, nullptr, 10)));
    }
    for (const std::string& m : store.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    return store.save() ? 0 : 1;
}

// Acknowledges with write(2), unbuffered, so a kill loses no printed number.
void acknowledge(int32_t value) {
    const std::string line = std::to_string(value) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(2);
}

int saveInBursts(const char* file) {
    SettingsStore store(file);
    if (!store.messages().empty()) return 1;
    int32_t value = store.get(kKeys[0]);
    for (;;) {
        for (int i = 0; i < kBurst; ++i) {
            ++value;
            for (const char* key : kKeys) store.set(key, value);
            if (!store.save()) return 1;
            acknowledge(value);
        }
        // A pause between bursts, as between a player's actions.
        ::usleep(500);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return readBack(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--show") == 0) return show(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--set") == 0) return setValues(argv[2], argc - 3, argv + 3);
    if (argc == 2) return saveInBursts(argv[1]);
    std::fprintf(stderr, "usage: busline_savestress FILE | --read FILE | --show FILE | --set FILE KEY=VALUE...\n");
    return 2;
}
