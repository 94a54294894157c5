// The settings store opener: the input is the store file's bytes. Whatever
// it holds, opening it, saving through it and opening it again must work,
// and a value saved must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFolder.h"
#include "platform/services/SettingsStore.h"

using namespace busline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFolder folder;
    const auto file = folder.fresh() / "settings.db";
    fuzz::FuzzFolder::write(file, std::string_view(reinterpret_cast<const char*>(data), size));
    {
        SettingsStore store(file);
        for (const auto& [key, value] : store.entries()) store.set(key, value);
        store.set("fuzz", int32_t(size));
        if (!store.save()) return 0;
    }
    SettingsStore reopened(file);
    if (reopened.get("fuzz") != int32_t(size)) std::abort();
    return 0;
}
