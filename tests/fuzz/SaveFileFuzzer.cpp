// libFuzzer target: bytes as the preferences file, as the stored record value, or as the record's clear
// text stored without a check, with its check, or with the check of a value one bit away (the first byte
// chooses), through the save manager's load, a save and a reload. What must hold: nothing crashes; an
// unreadable store file is kept byte for byte; every key of the store outlives the save; a stored record
// not read whole, or whose check does not match, is kept under an unreadable key; a record read whole, and
// whatever was loaded, survives the save and the reload unchanged; the save writes the record's check; a
// second load keeps no second copy.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "game/progression/SaveData.h"
#include "game/progression/SaveDataManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferencesStore.h"
#include "MemoryFileSystem.h"

namespace {

using Velk::Games::Skarn::SaveData;
using Velk::Games::Skarn::SaveDataManager;
using Velk::Utils::EncryptionHelper;
using Velk::Utils::JsonSerialization;

constexpr const char* DataDirectory = "/fuzz";
const std::string StoreFile = std::string(DataDirectory) + "/prefs.json";

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "save fuzzer: %s\n", what);
    std::abort();
}

SaveDataManager* Manager() {
    static SaveDataManager* manager = [] {
        Platform::Log::SetEchoEnabled(false);
        return Platform::GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }();
    return manager;
}

std::map<std::string, std::string> Contents(const Platform::PreferencesStore& store) {
    std::map<std::string, std::string> values;
    for (const std::string& key : store.Keys()) values[key] = store.GetString(key);
    return values;
}

std::string StoreFileHolding(const std::string& value, const std::string* check = nullptr) {
    nlohmann::json file = nlohmann::json::object();
    file[JsonSerialization::StoreKey()] = value;
    if (check != nullptr) file[JsonSerialization::CheckKey()] = *check;
    return file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string CheckOf(const std::string& value) {
    std::string check;
    Require(EncryptionHelper::Check(value, check), "the check could not be computed");
    return check;
}

int KeptCopies(const std::map<std::string, std::string>& values) {
    int kept = 0;
    for (const auto& [key, value] : values) kept += key != JsonSerialization::StoreKey() && JsonSerialization::IsRecordKey(key);
    return kept;
}

bool KeptSomewhere(const std::map<std::string, std::string>& values, const std::string& stored) {
    for (const auto& [key, value] : values) {
        if (key != JsonSerialization::StoreKey() && JsonSerialization::IsRecordKey(key) && value == stored) return true;
    }
    return false;
}

// Whether the stored value's clear text is exactly the loaded record: one object with each field once,
// nothing else, and every value equal to the field as read. Worked out here on its own, from the text.
bool ReadWhole(const std::string& stored, const SaveData& loaded) {
    const std::optional<std::string> text = EncryptionHelper::Decrypt(stored);
    if (!text) return false;
    std::size_t topLevelKeys = 0;
    const nlohmann::json::parser_callback_t countKeys = [&](int depth, nlohmann::json::parse_event_t event,
                                                            nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) ++topLevelKeys;
        return true;
    };
    const nlohmann::json document = nlohmann::json::parse(*text, countKeys, /*allow_exceptions=*/false);
    if (!document.is_object() || topLevelKeys != document.size()) return false;
    // A field added after records were first stored may be absent (an older version's record): the
    // record is then whole with that field at its default.
    nlohmann::json expected = nlohmann::json::parse(JsonSerialization::ToJson(loaded));
    const nlohmann::json defaults = nlohmann::json::parse(JsonSerialization::ToJson(SaveData{}));
    bool absentAtDefault = true;
    std::apply([&](const auto&... field) {
        ((field.MayBeAbsent && !document.contains(field.Name)
              ? (absentAtDefault = absentAtDefault && expected[field.Name] == defaults[field.Name],
                 expected.erase(field.Name), void())
              : void()),
         ...);
    }, SaveData::JsonFields());
    return absentAtDefault && document == expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SaveDataManager* manager = Manager();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string file;
    const std::string enciphered = EncryptionHelper::Encrypt(rest).value_or(std::string());
    switch (data[0] % 5) {
        case 0:
            file = rest;
            break;
        case 1:
            file = StoreFileHolding(rest);
            break;
        case 2:
            file = StoreFileHolding(enciphered);
            break;
        case 3: {
            const std::string check = CheckOf(enciphered);
            file = StoreFileHolding(enciphered, &check);
            break;
        }
        default: {
            // The check of the value with one bit flipped: the stored value is not the one checked.
            std::string other = enciphered;
            if (!other.empty()) other[rest.size() % other.size()] ^= static_cast<char>(1u << (rest.size() % 7));
            const std::string check = CheckOf(other);
            file = StoreFileHolding(enciphered, &check);
            break;
        }
    }

    Fuzzing::MemoryFileSystem files;
    files.files[StoreFile] = file;
    Platform::PreferencesStore& store = Platform::PreferencesStore::Shared();
    store.Close();
    store.SetFileSystem(&files);
    Require(store.Open(DataDirectory), "the store did not open");
    if (!store.MovedAsidePath().empty()) {
        Require(files.files[store.MovedAsidePath()] == file, "the unreadable store file was not kept byte for byte");
    }
    const std::map<std::string, std::string> before = Contents(store);

    manager->Load();
    const SaveData loaded = manager->GetSaveData();
    Require(manager->Save(), "the save failed");

    store.Close();
    Require(store.Open(DataDirectory), "the store did not open after the save");
    const std::map<std::string, std::string> saved = Contents(store);
    for (const auto& [key, value] : before) {
        if (key == JsonSerialization::StoreKey() || key == JsonSerialization::CheckKey()) continue;
        const auto it = saved.find(key);
        Require(it != saved.end() && it->second == value, "a key of the store was lost or changed by the save");
    }
    Require(saved.count(JsonSerialization::StoreKey()) == 1 && saved.count(JsonSerialization::CheckKey()) == 1 &&
                EncryptionHelper::CheckMatches(saved.at(JsonSerialization::StoreKey()),
                                               saved.at(JsonSerialization::CheckKey())),
            "the save did not write the record with its check");
    if (const auto it = before.find(JsonSerialization::StoreKey()); it != before.end()) {
        // Checked here on its own: no check (an older store) or a matching one.
        const auto check = before.find(JsonSerialization::CheckKey());
        const bool checked = check == before.end() || EncryptionHelper::CheckMatches(it->second, check->second);
        const bool whole = checked && ReadWhole(it->second, loaded);
        const bool kept = KeptSomewhere(saved, it->second);
        Require(whole || kept, "a stored record not read whole was not kept");
        Require(!whole || KeptCopies(saved) == KeptCopies(before), "a record read whole was kept as unreadable");
    }

    manager->Load();
    Require(manager->GetSaveData() == loaded, "the record changed through a save and a reload");
    Require(KeptCopies(Contents(store)) == KeptCopies(saved), "a second load kept a second copy");

    store.Close();
    store.SetFileSystem(nullptr);
    return 0;
}
