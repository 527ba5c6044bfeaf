#include "framework/utils/JsonSerialization.h"

#include "framework/utils/EncryptionHelper.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferencesStore.h"

namespace Velk::Utils {
namespace {
Platform::PreferencesStore* s_store = nullptr;
} // namespace

void JsonSerialization::SetStore(Platform::PreferencesStore* store) { s_store = store; }

Platform::PreferencesStore& JsonSerialization::Store() {
    return s_store != nullptr ? *s_store : Platform::PreferencesStore::Shared();
}

const std::string& JsonSerialization::StoreKey() { return Platform::Application::Identifier(); }

std::string JsonSerialization::UnreadableKey(int n) { return StoreKey() + ".unreadable-" + std::to_string(n); }

bool JsonSerialization::StoreText(const std::string& json) {
    const std::optional<std::string> cipherText = EncryptionHelper::Encrypt(json);
    if (!cipherText) {
        Platform::Log::Error("JsonSerialization: the record could not be enciphered (cipher library failure); "
                             "the stored record is unchanged");
        return false;
    }
    Platform::PreferencesStore& store = Store();
    store.SetString(StoreKey(), *cipherText);
    return store.Save();
}

bool JsonSerialization::ReadStoredValue(std::string& stored) {
    const Platform::PreferencesStore& store = Store();
    if (!store.HasKey(StoreKey())) return false;
    stored = store.GetString(StoreKey());
    return true;
}

std::optional<std::string> JsonSerialization::DecryptStored(const std::string& stored, std::string& why) {
    return EncryptionHelper::Decrypt(stored, &why);
}

void JsonSerialization::KeepUnreadable(const std::string& stored, const std::string& why, bool freshRecord) {
    Platform::PreferencesStore& store = Store();
    std::string keptUnder;
    int n = 1;
    for (;; ++n) {
        const std::string key = UnreadableKey(n);
        if (!store.HasKey(key)) break;
        if (store.GetString(key) == stored) {
            keptUnder = key;  // kept by an earlier start already
            break;
        }
    }
    if (keptUnder.empty()) {
        keptUnder = UnreadableKey(n);
        store.SetString(keptUnder, stored);
        store.Save();  // durable before any later save replaces the record's own key
    }
    const std::string where = store.FilePath().empty() ? std::string("the preferences store") : store.FilePath();
    Platform::Log::Warning("JsonSerialization: the stored record \"" + StoreKey() + "\" could not be read whole (" +
                           why + "); " +
                           (freshRecord ? "the game starts with a fresh record"
                                        : "those values start at their defaults and the rest was kept") +
                           "; the stored value is kept unchanged under \"" + keptUnder + "\" in " + where);
}

std::string JsonSerialization::Join(const std::vector<std::string>& parts) {
    std::string joined;
    constexpr std::size_t Shown = 8;
    for (std::size_t i = 0; i < parts.size() && i < Shown; ++i) {
        if (i > 0) joined += ", ";
        joined += parts[i];
    }
    if (parts.size() > Shown) joined += " and " + std::to_string(parts.size() - Shown) + " more";
    return joined;
}

} // namespace Velk::Utils
