#include "framework/utils/EncryptionHelper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/serialization/Aes256Cbc.h"
#include "platform/serialization/Base64.h"
#include "platform/serialization/Pbkdf2.h"
#include "platform/serialization/Utf16.h"

namespace Velk::Utils {
namespace {

struct Settings {
    std::string password{EncryptionHelper::DefaultPassword};
    std::string salt{EncryptionHelper::DefaultSalt};
};

Settings& Current() {
    static Settings settings;
    return settings;
}

// Key first, then IV, from one derivation stream.
bool DeriveKeyAndIv(Platform::Aes256Cbc::Key& key, Platform::Aes256Cbc::Iv& iv) {
    const Settings& settings = Current();
    const auto* salt = reinterpret_cast<const std::uint8_t*>(settings.salt.data());
    const auto stream = Platform::Pbkdf2::DeriveHmacSha1(settings.password, {salt, settings.salt.size()},
                                                         EncryptionHelper::Iterations, key.size() + iv.size());
    if (!stream) return false;
    std::copy_n(stream->begin(), key.size(), key.begin());
    std::copy_n(stream->begin() + static_cast<std::ptrdiff_t>(key.size()), iv.size(), iv.begin());
    return true;
}

} // namespace

std::optional<std::string> EncryptionHelper::Encrypt(std::string_view clearText) {
    const std::vector<std::uint8_t> plain = Platform::Utf16::EncodeLE(clearText);
    Platform::Aes256Cbc::Key key{};
    Platform::Aes256Cbc::Iv iv{};
    if (!DeriveKeyAndIv(key, iv)) return std::nullopt;
    const auto cipher = Platform::Aes256Cbc::Encrypt(plain, key, iv);
    if (!cipher) return std::nullopt;
    return Platform::Base64::Encode(*cipher);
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
    Platform::Aes256Cbc::Key key{};
    Platform::Aes256Cbc::Iv iv{};
    if (!DeriveKeyAndIv(key, iv)) return failed("the key derivation failed");
    const auto plain = Platform::Aes256Cbc::Decrypt(*cipher, key, iv);
    if (!plain) return failed("does not decrypt with valid padding");
    auto clear = Platform::Utf16::DecodeLE(*plain);
    if (!clear) return failed("decrypts to bytes that are not UTF-16LE text");
    return clear;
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
        if (c < 0x20 || c > 0x7E) return std::string(name) + " must contain only printable ASCII characters";
    }
    return std::nullopt;
}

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
    const std::string_view passwordValue = password != nullptr ? std::string_view(password) : DefaultPassword;
    const std::string_view saltValue = salt != nullptr ? std::string_view(salt) : DefaultSalt;
    if (auto error = CheckPassword(passwordValue, PasswordVariable)) return error;
    if (auto error = CheckSalt(saltValue, SaltVariable)) return error;
    return Configure(passwordValue, saltValue);
}

void EncryptionHelper::ResetToDefaults() { Current() = Settings{}; }

} // namespace Velk::Utils
