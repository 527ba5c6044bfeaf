#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Velk::Utils {

// The cipher of the stored player record:
// - Encrypt: UTF-16LE bytes of the text -> AES-256-CBC with PKCS#7 padding -> Base64 (no line breaks).
// - Decrypt: spaces back to "+" -> Base64 -> AES-256-CBC, padding checked -> UTF-16LE text.
// Key and IV come from PBKDF2-HMAC-SHA1 with 1000 iterations over the UTF-8 password and the 13-byte salt:
// the first 32 bytes of the derived stream are the key, the next 16 the IV. The password and salt are
// settings (defaults below, or SKARN_SAVE_PASSWORD and SKARN_SAVE_SALT through ConfigureFromEnvironment) and
// are never logged. The keys depend on the settings alone: they are derived at the first call after the
// settings were set (per thread) and kept, so a save costs its cipher and its check, not the derivations.
//
// The cipher has no integrity check of its own: a changed bit can still decrypt to valid text with other
// values. So a stored value gets a check beside it (Check): the Base64 text (44 characters) of
// HMAC-SHA256 over the stored value's bytes, keyed with 32 bytes of PBKDF2-HMAC-SHA1, 1000 iterations, over
// the same password and the salt followed by CheckKeyLabel. The label makes the check key independent of
// the cipher's key and IV, which are the first 48 bytes derived from the bare salt: no key serves two
// algorithms, and neither says anything about the other.
class EncryptionHelper {
public:
    static constexpr int Iterations = 1000;
    static constexpr std::size_t PasswordLength = 32;  // ASCII letters and digits
    static constexpr std::size_t SaltLength = 13;      // printable ASCII characters
    static constexpr std::string_view DefaultPassword = "Rk7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue";
    static constexpr std::string_view DefaultSalt = "Sk4rn-S4lt#13";
    static constexpr const char* PasswordVariable = "SKARN_SAVE_PASSWORD";
    static constexpr const char* SaltVariable = "SKARN_SAVE_SALT";
    // Appended to the salt's bytes for the derivation of the check key.
    static constexpr std::string_view CheckKeyLabel = "|record-check";
    // The length of a check's text: Base64 of 32 bytes.
    static constexpr std::size_t CheckTextLength = 44;

    // The Base64 text of the enciphered clearText (UTF-8), or nothing if the cipher library fails.
    static std::optional<std::string> Encrypt(std::string_view clearText);
    // The same into cipherText (replaced); false if the cipher library fails. Works in buffers kept per
    // thread, so that with room reserved (ReserveRoom, and cipherText's own capacity) it allocates nothing.
    static bool Encrypt(std::string_view clearText, std::string& cipherText);
    // The length of the Base64 text Encrypt makes of a clear text of at most clearBytes bytes.
    static std::size_t CipherTextLength(std::size_t clearBytes);
    // Room in this thread's kept buffers for clear texts of up to clearBytes bytes; also derives this
    // thread's keys for the current settings, if they were not yet.
    static void ReserveRoom(std::size_t clearBytes);
    // The clear text (UTF-8), or nothing when cipherText is not Base64, does not decrypt with valid
    // padding, or does not decode as UTF-16LE text; whyNot (if given) then names the step that failed.
    static std::optional<std::string> Decrypt(std::string_view cipherText, std::string* whyNot = nullptr);

    // The check of storedValue (its bytes exactly as given) into checkText (replaced); false if the
    // cipher library fails. Allocates nothing when checkText has room for CheckTextLength + 1 bytes.
    static bool Check(std::string_view storedValue, std::string& checkText);
    // Whether checkText is the check of storedValue (compared in constant time). Read as Decrypt reads
    // a stored value: spaces in either text stand for "+".
    static bool CheckMatches(std::string_view storedValue, std::string_view checkText);

    // Reads SKARN_SAVE_PASSWORD and SKARN_SAVE_SALT (each optional; unset means the default). Returns an
    // error message (naming the variable, never its value) when a set value has the wrong length or
    // characters; the settings are then left unchanged. Call once at start, before the first load.
    static std::optional<std::string> ConfigureFromEnvironment();
    // Sets both settings after checking them; returns an error message and changes nothing when either is
    // wrong.
    static std::optional<std::string> Configure(std::string_view password, std::string_view salt);
    // Back to the built-in defaults.
    static void ResetToDefaults();

    // nothing when password is 32 ASCII letters and digits, else what is wrong (without the value).
    static std::optional<std::string> CheckPassword(std::string_view password, std::string_view name = "password");
    // nothing when salt is 13 printable ASCII characters, else what is wrong (without the value).
    static std::optional<std::string> CheckSalt(std::string_view salt, std::string_view name = "salt");
};

} // namespace Velk::Utils
