#include "framework/utils/EncryptionHelper.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/serialization/Aes256Cbc.h"
#include "platform/serialization/Base64.h"
#include "platform/serialization/HmacSha256.h"
#include "platform/serialization/Pbkdf2.h"
#include "platform/serialization/Utf16.h"

namespace Velk::Utils {
namespace {

struct Settings {
    std::string password{EncryptionHelper::DefaultPassword};
    std::string salt{EncryptionHelper::DefaultSalt};
};

// One instance for the whole process, built with the defaults on first use. Every derivation reads
// it afresh, so a change takes effect with the next call.
Settings& Current() {
    static Settings settings;
    return settings;
}

// The keys derived from the settings, with the settings they were derived from: a save or a load derives
// them only when the settings changed since (each derivation is two PBKDF2 runs). Per thread, like the
// scratch buffers, so that no lock is needed.
struct DerivedKeys {
    bool valid = false;
    // The settings, in room of their own (Configure keeps them at their lengths), so that keeping them
    // allocates nothing.
    std::array<char, EncryptionHelper::PasswordLength> password{};
    std::array<char, EncryptionHelper::SaltLength> salt{};
    std::size_t passwordLength = 0;
    std::size_t saltLength = 0;
    Platform::Aes256Cbc::Key key{};
    Platform::Aes256Cbc::Iv iv{};
    std::array<std::uint8_t, 32> checkKey{};
};

// Key first, then IV, from one derivation stream over the bare salt.
bool DeriveKeyAndIv(const Settings& settings, DerivedKeys& keys) {
    const auto* salt = reinterpret_cast<const std::uint8_t*>(settings.salt.data());
    std::array<std::uint8_t, std::tuple_size_v<Platform::Aes256Cbc::Key> + std::tuple_size_v<Platform::Aes256Cbc::Iv>>
        stream{};
    if (!Platform::Pbkdf2::DeriveHmacSha1(settings.password, {salt, settings.salt.size()},
                                          EncryptionHelper::Iterations, stream))
        return false;
    std::copy_n(stream.begin(), keys.key.size(), keys.key.begin());
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(keys.key.size()), keys.iv.size(), keys.iv.begin());
    return true;
}

// The check key: from the same password, over the salt followed by the label (see the class comment).
bool DeriveCheckKey(const Settings& settings, DerivedKeys& keys) {
    constexpr std::size_t MaxSalt = EncryptionHelper::SaltLength + EncryptionHelper::CheckKeyLabel.size();
    std::array<std::uint8_t, MaxSalt> salt{};
    if (settings.salt.size() > EncryptionHelper::SaltLength) return false;  // Configure keeps it at 13
    std::copy(settings.salt.begin(), settings.salt.end(), salt.begin());
    std::copy(EncryptionHelper::CheckKeyLabel.begin(), EncryptionHelper::CheckKeyLabel.end(),
              salt.begin() + static_cast<std::ptrdiff_t>(settings.salt.size()));
    const std::size_t saltLength = settings.salt.size() + EncryptionHelper::CheckKeyLabel.size();
    return Platform::Pbkdf2::DeriveHmacSha1(settings.password, {salt.data(), saltLength}, EncryptionHelper::Iterations,
                                            keys.checkKey);
}

// The keys of the current settings, derived now if they were not yet (or the settings changed); null
// when the derivation fails.
const DerivedKeys* Keys() {
    thread_local DerivedKeys keys;
    const Settings& settings = Current();
    const auto same = [](const auto& kept, std::size_t length, const std::string& value) {
        return length == value.size() && std::equal(value.begin(), value.end(), kept.begin());
    };
    if (keys.valid && same(keys.password, keys.passwordLength, settings.password) &&
        same(keys.salt, keys.saltLength, settings.salt))
        return &keys;
    keys.valid = false;
    if (settings.password.size() > keys.password.size() || settings.salt.size() > keys.salt.size()) return nullptr;
    if (!DeriveKeyAndIv(settings, keys) || !DeriveCheckKey(settings, keys)) return nullptr;
    std::copy(settings.password.begin(), settings.password.end(), keys.password.begin());
    std::copy(settings.salt.begin(), settings.salt.end(), keys.salt.begin());
    keys.passwordLength = settings.password.size();
    keys.saltLength = settings.salt.size();
    keys.valid = true;
    return &keys;
}

bool CheckDigest(std::string_view storedValue, Platform::HmacSha256::Digest& digest) {
    const DerivedKeys* keys = Keys();
    if (keys == nullptr) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(storedValue.data());
    return Platform::HmacSha256::Compute(keys->checkKey, {bytes, storedValue.size()}, digest);
}

// The UTF-16 bytes and the cipher bytes of the text being enciphered, kept between calls.
struct Scratch {
    std::vector<std::uint8_t> plain;
    std::vector<std::uint8_t> cipher;
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// UTF-16 takes at most two bytes per byte of UTF-8 (four-byte sequences become surrogate pairs).
std::size_t Utf16Bytes(std::size_t utf8Bytes) { return 2 * utf8Bytes; }
// PKCS#7 always adds between one byte and a whole block.
std::size_t PaddedBytes(std::size_t bytes) { return (bytes / 16 + 1) * 16; }

} // namespace

std::optional<std::string> EncryptionHelper::Encrypt(std::string_view clearText) {
    std::string cipherText;
    if (!Encrypt(clearText, cipherText)) return std::nullopt;
    return cipherText;
}

bool EncryptionHelper::Encrypt(std::string_view clearText, std::string& cipherText) {
    Scratch& scratch = ThreadScratch();
    Platform::Utf16::EncodeLE(clearText, scratch.plain);
    const DerivedKeys* keys = Keys();
    if (keys == nullptr) return false;
    if (!Platform::Aes256Cbc::Encrypt(scratch.plain, keys->key, keys->iv, scratch.cipher)) return false;
    Platform::Base64::Encode(scratch.cipher, cipherText);
    return true;
}

std::size_t EncryptionHelper::CipherTextLength(std::size_t clearBytes) {
    // Base64 makes four characters of every three bytes begun, hence the + 2 before the division.
    // For 10 clear bytes: 20 bytes of UTF-16, padded to 32, and (32 + 2) / 3 * 4 = 44 characters.
    return (PaddedBytes(Utf16Bytes(clearBytes)) + 2) / 3 * 4;
}

void EncryptionHelper::ReserveRoom(std::size_t clearBytes) {
    Keys();  // derived now, at the load, so that the first save during play does not wait for them
    Scratch& scratch = ThreadScratch();
    scratch.plain.reserve(Utf16Bytes(clearBytes));
    scratch.cipher.reserve(PaddedBytes(Utf16Bytes(clearBytes)));
}

std::optional<std::string> EncryptionHelper::Decrypt(std::string_view cipherText, std::string* whyNot) {
    const auto failed = [whyNot](const char* why) -> std::optional<std::string> {
        if (whyNot != nullptr) *whyNot = why;
        return std::nullopt;
    };
    std::string text(cipherText);
    std::replace(text.begin(), text.end(), ' ', '+');
    const auto cipher = Platform::Base64::Decode(text);
    if (!cipher) return failed("not Base64 text");
    const DerivedKeys* keys = Keys();
    if (keys == nullptr) return failed("the key derivation failed");
    const auto plain = Platform::Aes256Cbc::Decrypt(*cipher, keys->key, keys->iv);
    if (!plain) return failed("does not decrypt with valid padding");
    auto clear = Platform::Utf16::DecodeLE(*plain);
    if (!clear) return failed("decrypts to bytes that are not UTF-16LE text");
    return clear;
}

bool EncryptionHelper::Check(std::string_view storedValue, std::string& checkText) {
    Platform::HmacSha256::Digest digest{};
    if (!CheckDigest(storedValue, digest)) return false;
    Platform::Base64::Encode(digest, checkText);
    return true;
}

bool EncryptionHelper::CheckMatches(std::string_view storedValue, std::string_view checkText) {
    std::string value(storedValue);
    // The digest was computed over the text with its plus signs, so they must be back before it is
    // computed again.
    std::replace(value.begin(), value.end(), ' ', '+');
    std::string check(checkText);
    std::replace(check.begin(), check.end(), ' ', '+');
    const auto given = Platform::Base64::Decode(check);
    // The size test must come before the copy below, which fills an array of exactly Length bytes.
    if (!given || given->size() != Platform::HmacSha256::Length) return false;
    Platform::HmacSha256::Digest expected{};
    if (!CheckDigest(value, expected)) return false;
    Platform::HmacSha256::Digest read{};
    std::copy(given->begin(), given->end(), read.begin());
    return Platform::HmacSha256::Equal(read, expected);
}

std::optional<std::string> EncryptionHelper::CheckPassword(std::string_view password, std::string_view name) {
    if (password.size() != PasswordLength) {
        return std::string(name) + " must be exactly " + std::to_string(PasswordLength) +
               " ASCII letters or digits, but it has " + std::to_string(password.size()) + " characters";
    }
    for (char c : password) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!ok) return std::string(name) + " must contain only ASCII letters and digits";
    }
    return std::nullopt;
}

std::optional<std::string> EncryptionHelper::CheckSalt(std::string_view salt, std::string_view name) {
    if (salt.size() != SaltLength) {
        return std::string(name) + " must be exactly " + std::to_string(SaltLength) +
               " printable ASCII characters, but it has " + std::to_string(salt.size()) + " bytes";
    }
    for (char c : salt) {
        // Bytes from 0x80 up are refused whether char is signed or not: as negative values they
        // fail the first comparison, as large ones the second.
        if (c < 0x20 || c > 0x7E) return std::string(name) + " must contain only printable ASCII characters";
    }
    return std::nullopt;
}

// Both values are checked before either is assigned, so a bad salt cannot leave the new password
// paired with the old salt.
std::optional<std::string> EncryptionHelper::Configure(std::string_view password, std::string_view salt) {
    if (auto error = CheckPassword(password)) return error;
    if (auto error = CheckSalt(salt)) return error;
    Current().password.assign(password);
    Current().salt.assign(salt);
    return std::nullopt;
}

std::optional<std::string> EncryptionHelper::ConfigureFromEnvironment() {
    const char* password = std::getenv(PasswordVariable);
    const char* salt = std::getenv(SaltVariable);
    // Only an unset variable selects the default. One set to an empty string counts as given and
    // fails the length check with 0 characters.
    const std::string_view passwordValue = password != nullptr ? std::string_view(password) : DefaultPassword;
    const std::string_view saltValue = salt != nullptr ? std::string_view(salt) : DefaultSalt;
    // Configure repeats these checks, but its messages would say only "password" or "salt";
    // checking here first puts the variable's name in the message.
    if (auto error = CheckPassword(passwordValue, PasswordVariable)) return error;
    if (auto error = CheckSalt(saltValue, SaltVariable)) return error;
    return Configure(passwordValue, saltValue);
}

void EncryptionHelper::ResetToDefaults() { Current() = Settings{}; }

} // namespace Velk::Utils
