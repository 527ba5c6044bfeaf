/*
 * Moves a record's JSON text in and out of the preferences store, enciphered and with an integrity
 * check beside it. StoreText does a whole save, in per-thread buffers that ReserveSaveRoom can
 * size beforehand. Reading is split into steps: ReadStoredValue fetches the value, CheckHolds
 * compares it with its check, DecryptStored opens it, and Parse builds the tree while noting
 * repeated keys. KeepUnreadable copies a value under a numbered key, which has to happen before
 * StoreText replaces the record's own key.
 */
#include "framework/utils/JsonSerialization.h"

#include <algorithm>

#include "framework/utils/EncryptionHelper.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferencesStore.h"

namespace Velk::Utils {
namespace {
// Not owned: a store set here must stay alive until another one or null is set. Null makes Store()
// fall back to the shared store.
Platform::PreferencesStore* s_store = nullptr;

// At most this many entries of a list are named in a message.
constexpr std::size_t ShownEntries = 8;
// Keys come from damaged data: they are quoted, escaped and cut to this many bytes.
constexpr std::size_t ShownKeyLength = 40;

std::string Join(const std::vector<std::string>& parts, bool quote) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size() && i < ShownEntries; ++i) {
        if (i > 0) joined += ", ";
        if (quote) {
            const std::string& part = parts[i];
            const bool cut = part.size() > ShownKeyLength;
            // Dumping the part as a JSON string adds the quotes and escapes. The cut counts bytes
            // and can fall inside a UTF-8 character; the replace handler substitutes the broken
            // bytes, where the default handler would throw.
            const JsonSerialization::Json text(cut ? part.substr(0, ShownKeyLength) : part);
            joined += text.dump(-1, ' ', true, JsonSerialization::Json::error_handler_t::replace);
            if (cut) joined += "...";
        } else {
            joined += parts[i];
        }
    }
    if (parts.size() > ShownEntries) joined += " and " + std::to_string(parts.size() - ShownEntries) + " more";
    return joined;
}

// Adds nothing for an empty list and puts the separator only after text already there, so sections
// can be chained without checking which are empty.
void Describe(std::string& out, const std::vector<std::string>& parts, const char* one, const char* many, bool quote) {
    if (parts.empty()) return;
    if (!out.empty()) out += "; ";
    out += parts.size() == 1 ? one : many;
    out += Join(parts, quote);
}
} // namespace

// Four empty lists give an empty string. With A and B missing and one unknown key x, the result
// is: missing A, B; unknown key "x".
std::string JsonReadReport::Describe() const {
    std::string text;
    Velk::Utils::Describe(text, missing, "missing ", "missing ", false);
    Velk::Utils::Describe(text, unknown, "unknown key ", "unknown keys ", true);
    Velk::Utils::Describe(text, unusable, "unusable value for ", "unusable values for ", false);
    Velk::Utils::Describe(text, repeated, "key given twice ", "keys given twice ", true);
    return text;
}

JsonSerialization::Json JsonSerialization::Parse(std::string_view text, std::vector<std::string>& repeated) {
    // The keys seen so far in each object being read, innermost last.
    std::vector<std::vector<std::string>> open;
    // Each object gets its own list of seen keys, so the same key in a nested object or in two
    // elements of an array is no repeat. A key given three times in one object is noted twice.
    const Json::parser_callback_t noteRepeatedKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                open.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!open.empty()) open.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!open.empty() && parsed.is_string()) {
                    const auto& key = parsed.get_ref<const std::string&>();
                    std::vector<std::string>& seen = open.back();
                    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                        repeated.push_back(key);
                    } else {
                        seen.push_back(key);
                    }
                }
                break;
            default:
                break;
        }
        return true;
    };
    // Malformed text throws nothing and gives a discarded value, so the caller has to test
    // is_discarded() before using the result.
    return Json::parse(text.begin(), text.end(), noteRepeatedKeys, /*allow_exceptions=*/false);
}

void JsonSerialization::SetStore(Platform::PreferencesStore* store) { s_store = store; }

Platform::PreferencesStore& JsonSerialization::Store() {
    return s_store != nullptr ? *s_store : Platform::PreferencesStore::Shared();
}

const std::string& JsonSerialization::StoreKey() { return Platform::Application::Identifier(); }

const std::string& JsonSerialization::CheckKey() {
    // Built once (the identifier is a constant), so that a save reads it without allocating.
    static const std::string key = StoreKey() + ".check";
    return key;
}

std::string JsonSerialization::UnreadableKey(int n) { return StoreKey() + ".unreadable-" + std::to_string(n); }

// True for the record's own key and for numbered keys as UnreadableKey makes them from 1 upwards:
// an ending of "-12" passes, while "-0" and "-012" do not. The check key is not among them, so
// callers compare it separately.
bool JsonSerialization::IsRecordKey(std::string_view key) {
    const std::string& own = StoreKey();
    if (key == own) return true;
    constexpr std::string_view Suffix = ".unreadable-";
    // The <= demands at least one character after the suffix, which number.front() below relies
    // on.
    if (key.size() <= own.size() + Suffix.size() || key.substr(0, own.size()) != own ||
        key.substr(own.size(), Suffix.size()) != Suffix)
        return false;
    const std::string_view number = key.substr(own.size() + Suffix.size());
    return number.front() != '0' && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void JsonSerialization::WarnAboutUnknownStoreKeys() {
    const Platform::PreferencesStore& store = Store();
    std::vector<std::string> unknown;
    for (std::string& key : store.Keys()) {
        if (!IsRecordKey(key) && key != CheckKey()) unknown.push_back(std::move(key));
    }
    if (unknown.empty()) return;
    const std::string where = store.FilePath().empty() ? std::string("the preferences store") : store.FilePath();
    Platform::Log::Warning("JsonSerialization: " + where + " holds " +
                           (unknown.size() == 1 ? "a key" : std::to_string(unknown.size()) + " keys") +
                           " the game does not know (" + Join(unknown, true) +
                           "), perhaps a damaged key name; " + (unknown.size() == 1 ? "it is" : "they are") +
                           " kept as " + (unknown.size() == 1 ? "it is" : "they are"));
}

namespace {
// The enciphered text of the record being saved, and its check, kept between saves.
std::string& CipherBuffer() {
    thread_local std::string buffer;
    return buffer;
}
std::string& CheckBuffer() {
    thread_local std::string buffer;
    return buffer;
}
} // namespace

std::string& JsonSerialization::SaveBuffer() {
    thread_local std::string buffer;
    return buffer;
}

// The buffers are per thread, so this has to run on the thread that will save. For a JSON length
// of 1000, room is 2256 bytes; as UTF-16 that is at most 4512, padded to 4528, and Base64 makes
// 6040 characters of it. A longer text still works, but the buffers may then have to grow.
void JsonSerialization::ReserveSaveRoom(std::size_t jsonLength) {
    const std::size_t room = 2 * jsonLength + 256;
    const std::size_t cipherRoom = EncryptionHelper::CipherTextLength(room);
    SaveBuffer().reserve(room);
    CipherBuffer().reserve(cipherRoom + 1);  // Base64 writes a NUL after the text
    CheckBuffer().reserve(EncryptionHelper::CheckTextLength + 1);
    EncryptionHelper::ReserveRoom(room);
    Store().ReserveValue(StoreKey(), cipherRoom);
    Store().ReserveValue(CheckKey(), EncryptionHelper::CheckTextLength);
}

// The cipher text and the check are both ready before the store is touched, which is what keeps
// the old record in place on either early return. The check covers the enciphered text, so it can
// be compared without deciphering.
bool JsonSerialization::StoreText(const std::string& json) {
    std::string& cipherText = CipherBuffer();
    if (!EncryptionHelper::Encrypt(json, cipherText)) {
        Platform::Log::Error("JsonSerialization: the record could not be enciphered (cipher library failure); "
                             "the stored record is unchanged");
        return false;
    }
    std::string& check = CheckBuffer();
    if (!EncryptionHelper::Check(cipherText, check)) {
        Platform::Log::Error("JsonSerialization: the record's integrity check could not be computed (cipher "
                             "library failure); the stored record is unchanged");
        return false;
    }
    // One save of the store writes both, so the file never holds a record with another record's check.
    Platform::PreferencesStore& store = Store();
    store.SetString(StoreKey(), cipherText);
    store.SetString(CheckKey(), check);
    // Unlike the earlier returns, a false here comes after both values were set in the store
    // object.
    return store.Save();
}

// False means there is no record key, and stored is then left as it was; a key with an empty value
// still gives true.
bool JsonSerialization::ReadStoredValue(std::string& stored) {
    const Platform::PreferencesStore& store = Store();
    if (!store.HasKey(StoreKey())) return false;
    stored = store.GetString(StoreKey());
    return true;
}

// Writes why only when the result is false. A record with no check key beside it gives true.
bool JsonSerialization::CheckHolds(const std::string& stored, std::string& why) {
    const Platform::PreferencesStore& store = Store();
    if (!store.HasKey(CheckKey())) return true;
    if (EncryptionHelper::CheckMatches(stored, store.GetString(CheckKey()))) return true;
    why = "its integrity check \"" + CheckKey() + "\" does not match: the value or its check was changed";
    return false;
}

std::optional<std::string> JsonSerialization::DecryptStored(const std::string& stored, std::string& why) {
    return EncryptionHelper::Decrypt(stored, &why);
}

void JsonSerialization::KeepUnreadable(const std::string& stored, const std::string& why, bool freshRecord) {
    Platform::PreferencesStore& store = Store();
    std::string keptUnder;
    int n = 1;
    // Stops at the first number that is free or already holds this same value. If "-1" holds
    // another value and "-2" is free, the value goes under "-2"; a later start with the same value
    // stops there and saves nothing, so repeated starts do not pile up copies.
    for (;; ++n) {
        const std::string key = UnreadableKey(n);
        if (!store.HasKey(key)) break;
        if (store.GetString(key) == stored) {
            keptUnder = key;  // kept by an earlier start already
            break;
        }
    }
    bool kept = true;
    if (keptUnder.empty()) {
        keptUnder = UnreadableKey(n);
        store.SetString(keptUnder, stored);
        kept = store.Save();  // durable before any later save replaces the record's own key
    }
    const std::string where = store.FilePath().empty() ? std::string("the preferences store") : store.FilePath();
    // A save that failed kept nothing yet: the file still holds the value under the record's own key, and
    // any later save writes it under keptUnder in the same write that replaces that key.
    const std::string keeping =
        kept ? "the stored value is kept unchanged under \"" + keptUnder + "\" in " + where
             : "the stored value could not be saved under \"" + keptUnder + "\" yet (the save failed, see above); " +
                   where + " still holds it as it was, and the next save that succeeds keeps it under that key";
    Platform::Log::Warning("JsonSerialization: the stored record \"" + StoreKey() + "\" could not be read whole (" +
                           why + "); " +
                           (freshRecord ? "the game starts with a fresh record"
                                        : "what was not read starts at its default and the rest was read") +
                           "; " + keeping);
}


} // namespace Velk::Utils
