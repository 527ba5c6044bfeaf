#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/utils/JsonField.h"
#include "platform/serialization/JsonWriter.h"

namespace Platform {
class PreferencesStore;
}

namespace Velk::Utils {

namespace Detail {
template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
} // namespace Detail

// A plain record: a class with a static JsonFields() listing its fields (see JsonField.h).
template <class T>
concept JsonRecord = requires { T::JsonFields(); };

// What reading a record's JSON text could not use, each as the path of the field or key ("Gems",
// "Nested.Level", "BoughtHeroes[2]"). A record read whole has all four lists empty.
struct JsonReadReport {
    std::vector<std::string> missing;   // fields the text does not have
    std::vector<std::string> unknown;   // keys that are not fields
    std::vector<std::string> unusable;  // values that could not be used for their field
    std::vector<std::string> repeated;  // keys given more than once in one object (the last one was read)

    bool Whole() const { return missing.empty() && unknown.empty() && unusable.empty() && repeated.empty(); }
    // One line for a log message, e.g. "missing Gems, CurrentHero; unknown key \"GemsrentHero\"".
    std::string Describe() const;
};

// JSON for plain records and their storing in the preferences store.
//
// ToJson writes one compact object with the fields' keys in declaration order. FromJson reads an object
// back into a fresh record: missing keys keep their defaults and unknown keys are ignored, so older and
// newer records still load (a missing AddedField is not reported: an older version's record is whole). A
// value that cannot be used for its field (the wrong JSON type, a number out of range or with a fraction, a
// non-boolean element in a list of bools, ...) leaves that field (or list element) at its default. Lists
// keep their length: an unusable element becomes the element's default in place, so indexes keep their
// meaning. Whatever was not read whole is listed in the report. Text that is not a JSON object is not a
// record. Nothing here throws.
//
// SaveJSON / LoadJSON keep one record in the preferences store under the bundle identifier
// (Platform::Application::Identifier()), enciphered by EncryptionHelper, with the value's integrity check
// (EncryptionHelper::Check) under "<identifier>.check"; both are written in the same save of the store. A
// store without the check (written by an older version) is read as before and gains one at its next save.
// A stored value whose check does not match (read as a fresh record, however well it decrypts), that
// cannot be read (not Base64, bad padding, not UTF-16 text, not a JSON object), or that was not read whole
// (a field missing, a key that is not a field, a value that could not be used, a key given twice), is kept
// byte for byte under "<identifier>.unreadable-N" (first free N, and not again if an earlier key holds the
// same value) and saved at once; LoadJSON then logs one warning and returns what it could read (a fresh
// record when nothing). Later saves write only the identifier's own key and its check, so a kept value is
// never overwritten. Keys of the store that are none of these (a damaged key name, say) get one warning
// per load and are left as they are.
class JsonSerialization {
public:
    using Json = nlohmann::ordered_json;

    template <JsonRecord T>
    static std::string ToJson(const T& data) {
        std::string text;
        AppendJson(data, text);
        return text;
    }

    // The text of ToJson appended to out: a kept buffer with room takes it without allocating.
    template <JsonRecord T>
    static void AppendJson(const T& data, std::string& out) {
        AppendValue(data, out);
    }

    template <JsonRecord T>
    static std::optional<T> FromJson(std::string_view text, JsonReadReport* report = nullptr) {
        JsonReadReport problems;
        const Json document = Parse(text, problems.repeated);
        if (document.is_discarded() || !document.is_object()) return std::nullopt;
        T record{};
        ReadRecord(document, record, std::string(), problems);
        if (report != nullptr) *report = std::move(problems);
        return record;
    }

    // JSON of data -> EncryptionHelper::Encrypt -> the store under the bundle identifier -> store Save.
    // Returns whether the record reached the file (failures are logged; the record stays in memory).
    // Every step writes into buffers kept between saves and sized by LoadJSON, so a save during play
    // allocates nothing (main thread only, like the store).
    template <JsonRecord T>
    static bool SaveJSON(const T& data) {
        std::string& json = SaveBuffer();
        json.clear();
        AppendJson(data, json);
        return StoreText(json);
    }

    // The stored record, or a fresh T when there is none; see the class comment for damaged values.
    // Also makes room in the save buffers and the store for this record to grow, so that saving it
    // later allocates nothing.
    template <JsonRecord T>
    static T LoadJSON() {
        T record = ReadRecordFromStore<T>();
        std::string json;
        AppendJson(record, json);
        ReserveSaveRoom(json.size());
        return record;
    }

    // The store SaveJSON and LoadJSON use: PreferencesStore::Shared() unless another was set (null: back
    // to the shared one). For tests and benchmarks.
    static void SetStore(Platform::PreferencesStore* store);
    static Platform::PreferencesStore& Store();
    // The store key of the record: the bundle identifier.
    static const std::string& StoreKey();
    // The store key of the record's integrity check: the identifier and ".check".
    static const std::string& CheckKey();
    // The store key of the n-th kept unreadable value (n from 1).
    static std::string UnreadableKey(int n);
    // Whether key is the record's own key or one of its kept unreadable values.
    static bool IsRecordKey(std::string_view key);
    // Room in the save buffers and the store for a record whose JSON text is at most twice jsonLength
    // and 256 bytes more.
    static void ReserveSaveRoom(std::size_t jsonLength);

private:
    template <JsonRecord T>
    static T ReadRecordFromStore() {
        WarnAboutUnknownStoreKeys();
        std::string stored;
        if (!ReadStoredValue(stored)) return T{};
        std::string why;
        if (!CheckHolds(stored, why)) {
            KeepUnreadable(stored, why, true);
            return T{};
        }
        const std::optional<std::string> text = DecryptStored(stored, why);
        if (!text) {
            KeepUnreadable(stored, why, true);
            return T{};
        }
        JsonReadReport report;
        std::optional<T> record = FromJson<T>(*text, &report);
        if (!record) {
            KeepUnreadable(stored, "its text is not a JSON object", true);
            return T{};
        }
        if (!report.Whole()) KeepUnreadable(stored, report.Describe(), false);
        return std::move(*record);
    }

    // The JSON text of the record being saved, kept between saves.
    static std::string& SaveBuffer();
    static bool StoreText(const std::string& json);
    static bool ReadStoredValue(std::string& stored);
    // Whether the stored value's check matches, or there is none (an older version's store); why says
    // what is wrong when not.
    static bool CheckHolds(const std::string& stored, std::string& why);
    static std::optional<std::string> DecryptStored(const std::string& stored, std::string& why);
    // Keeps stored under a free unreadable key and logs the one warning of this load.
    static void KeepUnreadable(const std::string& stored, const std::string& why, bool freshRecord);
    static void WarnAboutUnknownStoreKeys();
    // Parses text (nothing thrown: a discarded value when it is not JSON), noting the keys given twice.
    static Json Parse(std::string_view text, std::vector<std::string>& repeated);

    // Writing.
    template <class V>
    static void AppendValue(const V& value, std::string& out) {
        if constexpr (JsonRecord<V>) {
            out += '{';
            bool first = true;
            std::apply(
                [&](const auto&... field) {
                    (
                        [&] {
                            if (!first) out += ',';
                            first = false;
                            Platform::JsonWriter::AppendString(out, field.Name);
                            out += ':';
                            AppendValue(value.*(field.Pointer), out);
                        }(),
                        ...);
                },
                V::JsonFields());
            out += '}';
        } else if constexpr (Detail::IsVector<V>::value) {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) out += ',';
                AppendValue(static_cast<typename V::value_type>(value[i]), out);
            }
            out += ']';
        } else if constexpr (std::is_same_v<V, bool>) {
            Platform::JsonWriter::AppendBool(out, value);
        } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
            Platform::JsonWriter::AppendInteger(out, value);
        } else if constexpr (std::is_integral_v<V>) {
            Platform::JsonWriter::AppendUnsigned(out, value);
        } else if constexpr (std::is_floating_point_v<V>) {
            Platform::JsonWriter::AppendNumber(out, static_cast<double>(value));
        } else {
            static_assert(std::is_same_v<V, std::string>, "type not supported in JSON records");
            Platform::JsonWriter::AppendString(out, value);
        }
    }

    // Reading: false (and the path noted) when json cannot be used for out, which then keeps its value.
    template <class V>
    static bool ReadValue(const Json& json, V& out, const std::string& path, JsonReadReport& report) {
        std::vector<std::string>& unusable = report.unusable;
        if constexpr (JsonRecord<V>) {
            if (!json.is_object()) return Unusable(path, unusable);
            ReadRecord(json, out, path + ".", report);
            return true;
        } else if constexpr (Detail::IsVector<V>::value) {
            if (!json.is_array()) return Unusable(path, unusable);
            V list;
            list.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                typename V::value_type element{};
                ReadValue(json[i], element, path + "[" + std::to_string(i) + "]", report);
                list.push_back(element);
            }
            out = std::move(list);
            return true;
        } else if constexpr (std::is_same_v<V, bool>) {
            if (!json.is_boolean()) return Unusable(path, unusable);
            out = json.template get<bool>();
            return true;
        } else if constexpr (std::is_integral_v<V>) {
            if (json.is_number_unsigned()) {
                const auto value = json.template get<std::uint64_t>();
                if (value > static_cast<std::uint64_t>(std::numeric_limits<V>::max())) return Unusable(path, unusable);
                out = static_cast<V>(value);
                return true;
            }
            if (json.is_number_integer()) {
                const auto value = json.template get<std::int64_t>();
                if constexpr (std::is_signed_v<V>) {
                    if (value < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
                        value > static_cast<std::int64_t>(std::numeric_limits<V>::max()))
                        return Unusable(path, unusable);
                } else {
                    if (value < 0) return Unusable(path, unusable);
                }
                out = static_cast<V>(value);
                return true;
            }
            if (json.is_number_float()) {
                // A whole number written with a fraction part or exponent (3.0, 1e3) is read; 2.5 is not.
                const double value = json.template get<double>();
                const double low = static_cast<double>(std::numeric_limits<V>::min());
                const double high = std::ldexp(1.0, std::numeric_limits<V>::digits);  // exclusive
                if (!std::isfinite(value) || value != std::floor(value) || value < low || value >= high)
                    return Unusable(path, unusable);
                out = static_cast<V>(value);
                return true;
            }
            return Unusable(path, unusable);
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!json.is_number()) return Unusable(path, unusable);
            const double value = json.template get<double>();
            if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<V>::max()))
                return Unusable(path, unusable);
            out = static_cast<V>(value);
            return true;
        } else {
            static_assert(std::is_same_v<V, std::string>, "type not supported in JSON records");
            if (!json.is_string()) return Unusable(path, unusable);
            out = json.template get<std::string>();
            return true;
        }
    }

    template <class R>
    static void ReadRecord(const Json& object, R& record, const std::string& prefix, JsonReadReport& report) {
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        const auto it = object.find(field.Name);
                        if (it == object.end()) {
                            if (!field.MayBeAbsent) report.missing.push_back(prefix + field.Name);
                        } else {
                            ReadValue(*it, record.*(field.Pointer), prefix + field.Name, report);
                        }
                    }(),
                    ...);
                for (const auto& item : object.items()) {
                    if (((item.key() != field.Name) && ...)) report.unknown.push_back(prefix + item.key());
                }
            },
            R::JsonFields());
    }

    static bool Unusable(const std::string& path, std::vector<std::string>& unusable) {
        unusable.push_back(path);
        return false;
    }
};

} // namespace Velk::Utils
