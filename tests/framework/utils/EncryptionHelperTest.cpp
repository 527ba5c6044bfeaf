/*
 * Checks the save cipher against values made outside this code, then its round trips, error
 * messages and settings. Text becomes UTF-16LE, is enciphered with AES-256-CBC and written as
 * Base64; key and IV are both derived from password and salt, and the check is a keyed hash over
 * the resulting text. The settings are shared by the whole process, so the fixture restores the
 * defaults around each test. Configure and ConfigureFromEnvironment return an error text, and no
 * value means success, which is why success is asserted with EXPECT_FALSE or ASSERT_FALSE.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "framework/utils/EncryptionHelper.h"
#include "platform/serialization/Aes256Cbc.h"
#include "platform/serialization/Base64.h"
#include "platform/serialization/Pbkdf2.h"

namespace {

using Velk::Utils::EncryptionHelper;

// Made with the openssl command line and iconv, independently of this code:
//   openssl kdf -keylen 48 -kdfopt digest:SHA1 -kdfopt pass:Rk7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue
//     -kdfopt salt:Sk4rn-S4lt#13 -kdfopt iter:1000 PBKDF2          (key = first 32 bytes, IV = next 16)
//   printf '%s' "$TEXT" | iconv -f UTF-8 -t UTF-16LE | openssl enc -aes-256-cbc -nosalt
//     -K 111998855f5adcd062654fdbe36e8386dbc4831ea1828ff1c2dc97e850d50b4e
//     -iv bcd8d2947ccd783e4f7b766e60d3b5d3 | openssl base64 -A
const std::string FirstLaunchJson =
    R"({"HighestScore":0,"Gems":0,"CurrentHero":0,"AudioMuted":false,"BoughtHeroes":[true,false,false],)"
    R"("DailyGemsCurrentTier":0,"DailyGemsLastClaimDate":0})";
const std::string FirstLaunchCipherText =
    "Z5rZOgiDrsVelaiVbRnYVJ5L0EtyusGGwewoNtv3wra4rfV2iVFKaQoapyLJ7Dk3hQ1YGieRS6Spore686hvbkQtKRLS6dCUQG7iwVtr7azW"
    "PkaV6AWNl2dkrfDPN50rbdv353pibtdHO37zzcON0GdbUqzUJMlBUEYsm4FGeyeIgT946/q5NizxUg0+5Jch5l7qUMIpKgAxF4IjqGG7StvL9o"
    "IxNRN/wgCGHbZHfU0/lwpugVGu4vw1IUg8Nf5yTjYZ+MUL+CoHg3kfmLTGGltI8KKPzb4ZWQnjjZ10iu0CTyz3E782ILHvbRzFfKV5xfgIHEsb"
    "QlDkLyVEykZW3NeDWg5xJxeG9fft1UidJNUoTvj64p0MHKBAgDVsoGymD62VeAej28vb5rIaFF7Ijw==";
const std::string NonAsciiText = "Skarn \xE2\x80\x93 h\xC3\xA9roe \xE2\x9C\x93 \xF0\x9F\x98\x80";  // "Skarn – héroe ✓ 😀"
const std::string NonAsciiCipherText = "TTKIKUw4blVAOYHIgpi1b4z3lugRN422IEiNJRDE6yG/6STx6phZYgxEXw0kvqWv";

// The check of the first-launch value, made the same way:
//   openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:Rk7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue
//     -kdfopt 'salt:Sk4rn-S4lt#13|record-check' -kdfopt iter:1000 PBKDF2          (the check key)
//   printf '%s' "$VALUE" | openssl dgst -sha256 -mac HMAC -macopt hexkey:04a513f99438e00058bc1eb95b708efa
//     40d53c0882db5c03ebfb29d7ac0610ce -binary | openssl base64 -A
const std::string FirstLaunchCheck = "HJW2n73A1u00krqi00fbJ8VzoqqLH/kJBzpp0h/8dkA=";
const std::string EmptyValueCheck = "+FxTPBK2pM20Ud9U/sc3KXz+jitB4EcyVmQfAGsHx9w=";

class EncryptionHelperTest : public ::testing::Test {
protected:
    // Reset before as well as after: settings left by other code cannot leak in, and TearDown also
    // runs when an ASSERT ends a test early.
    void SetUp() override { EncryptionHelper::ResetToDefaults(); }
    void TearDown() override { EncryptionHelper::ResetToDefaults(); }
};

TEST_F(EncryptionHelperTest, KnownAnswerVectorsFromTheOpensslCommandLine) {
    // A fixed ciphertext can be expected because the IV comes from the settings too: same text and
    // settings, same result.
    EXPECT_EQ(EncryptionHelper::Encrypt(FirstLaunchJson), FirstLaunchCipherText);
    EXPECT_EQ(EncryptionHelper::Decrypt(FirstLaunchCipherText), FirstLaunchJson);
    EXPECT_EQ(EncryptionHelper::Encrypt(NonAsciiText), NonAsciiCipherText);
    EXPECT_EQ(EncryptionHelper::Decrypt(NonAsciiCipherText), NonAsciiText);
}

TEST_F(EncryptionHelperTest, TheCheckIsAKeyedHashOfTheStoredTextThatAnyChangeBreaks) {
    std::string check;
    ASSERT_TRUE(EncryptionHelper::Check(FirstLaunchCipherText, check));
    EXPECT_EQ(check, FirstLaunchCheck);
    ASSERT_TRUE(EncryptionHelper::Check("", check));
    EXPECT_EQ(check, EmptyValueCheck);
    EXPECT_TRUE(EncryptionHelper::CheckMatches(FirstLaunchCipherText, FirstLaunchCheck));

    // Read as the cipher reads a value: spaces stand for "+", in the value and in the check.
    std::string spaced = FirstLaunchCipherText;
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    // FirstLaunchCheck holds no "+", so the check of the empty value, which starts with one, is
    // used to test spaces in a check.
    std::string spacedCheck = EmptyValueCheck;
    std::replace(spacedCheck.begin(), spacedCheck.end(), '+', ' ');
    EXPECT_TRUE(EncryptionHelper::CheckMatches(spaced, FirstLaunchCheck));
    EXPECT_TRUE(EncryptionHelper::CheckMatches("", spacedCheck));

    // Every flipped bit of the value's bytes (one character of its text changed), and every damaged or
    // foreign check, fails.
    for (std::size_t i = 0; i < FirstLaunchCipherText.size(); i += 7) {
        std::string changed = FirstLaunchCipherText;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(EncryptionHelper::CheckMatches(changed, FirstLaunchCheck)) << "character " << i;
    }
    std::string flippedCheck = FirstLaunchCheck;
    // Character 5 is "7" (0x37) and becomes "5" (0x35), still a Base64 character, so it is the
    // hash that differs and not the decoding that fails.
    flippedCheck[5] = static_cast<char>(flippedCheck[5] ^ 0x02);
    // A 32-byte hash takes 44 Base64 characters, so 40 and 48 are wrong lengths. The 44 letters
    // "A" have the right length as text, but without padding they decode to 33 bytes.
    for (const std::string& wrong : {flippedCheck, EmptyValueCheck, std::string(), FirstLaunchCheck.substr(0, 40),
                                     FirstLaunchCheck + "AAAA", std::string("%%% not Base64 at all %%%%%%%%%%%%%%%%%%%%"),
                                     std::string(44, 'A')}) {
        EXPECT_FALSE(EncryptionHelper::CheckMatches(FirstLaunchCipherText, wrong)) << wrong;
    }

    // Other settings give another check: a value saved with them is not taken for one of ours.
    ASSERT_FALSE(EncryptionHelper::Configure("ZZ7Qm2XvT9bWc4NzL8hJp3FsD6gYa5Ue", EncryptionHelper::DefaultSalt).has_value());
    EXPECT_FALSE(EncryptionHelper::CheckMatches(FirstLaunchCipherText, FirstLaunchCheck));
    ASSERT_FALSE(EncryptionHelper::Configure(EncryptionHelper::DefaultPassword, "Sk4rn-S4lt#14").has_value());
    EXPECT_FALSE(EncryptionHelper::CheckMatches(FirstLaunchCipherText, FirstLaunchCheck));
}

TEST_F(EncryptionHelperTest, RoundTripsOverATableOfTexts) {
    std::string longText;
    for (int i = 0; i < 2000; ++i) longText += "line " + std::to_string(i) + " \xC3\xB1\xE2\x82\xAC\n";
    // The sizes sit around the 16-byte block, where padding changes: 14 bytes are padded to one
    // block, 16 need a second. The text with a NUL gives its length, since a std::string made from
    // the literal alone would stop at "a".
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"empty", ""},
        {"one char", "x"},
        {"less than a block", "abc"},                                  // 6 UTF-16 bytes
        {"exactly 16 bytes", "12345678"},                              // 8 code units = 16 bytes
        {"exactly 16 text characters", "0123456789abcdef"},            // 32 bytes
        {"one block minus one unit", "1234567"},                       // 14 bytes
        {"non-ASCII", NonAsciiText},
        {"astral only", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"NUL inside", std::string("a\0b", 3)},
        {"long", longText},
    };
    for (const auto& [what, text] : texts) {
        const auto cipher = EncryptionHelper::Encrypt(text);
        ASSERT_TRUE(cipher.has_value()) << what;
        EXPECT_EQ(cipher->find_first_of("\r\n "), std::string::npos) << what;
        EXPECT_EQ(cipher->size() % 4, 0u) << what;
        EXPECT_EQ(EncryptionHelper::Decrypt(*cipher), text) << what;
    }
    // The ciphertext of 16 UTF-16 bytes is two blocks (one of padding): 32 bytes, 44 Base64 characters.
    EXPECT_EQ(EncryptionHelper::Encrypt("12345678")->size(), 44u);
    // Empty text still gets a full padding block: 16 bytes, which take six groups of four
    // characters, 24.
    EXPECT_EQ(EncryptionHelper::Encrypt("")->size(), 24u);
}

TEST_F(EncryptionHelperTest, PlusSignsTurnedIntoSpacesStillDecrypt) {
    std::string spaced = FirstLaunchCipherText;
    ASSERT_NE(spaced.find('+'), std::string::npos);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    EXPECT_EQ(EncryptionHelper::Decrypt(spaced), FirstLaunchJson);
}

TEST_F(EncryptionHelperTest, DecryptFailuresNameTheirStep) {
    // Bytes enciphered with the save key and IV, to make each later step fail on purpose.
    const auto salt = std::string(EncryptionHelper::DefaultSalt);
    const auto stream = Platform::Pbkdf2::DeriveHmacSha1(
        EncryptionHelper::DefaultPassword, {reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()}, 1000, 48);
    Platform::Aes256Cbc::Key key{};
    Platform::Aes256Cbc::Iv iv{};
    std::copy_n(stream->begin(), 32, key.begin());
    std::copy_n(stream->begin() + 32, 16, iv.begin());
    // Takes raw bytes and skips the UTF-16 step, so it can make plaintexts that Encrypt would not
    // produce from text.
    const auto encipher = [&](std::vector<std::uint8_t> plain) {
        return Platform::Base64::Encode(*Platform::Aes256Cbc::Encrypt(plain, key, iv));
    };
    // Sixteen bytes encipher to two blocks, the second being sixteen padding bytes of 0x10. In CBC
    // a bit flipped in one ciphertext block flips the same bit of the next decrypted block, so
    // byte 15 gives 0x10 ^ 0x01 = 0x11, 17, more than a block of padding.
    std::vector<std::uint8_t> badPadding = *Platform::Aes256Cbc::Encrypt(std::vector<std::uint8_t>(16, 'a'), key, iv);
    badPadding[15] ^= 0x01;  // the padding block's last byte becomes 0x11

    // The third entry is a part of the expected message. The line break goes in after ten whole
    // groups of four, so nothing else is wrong with that text. Empty text decodes to zero bytes,
    // which lack a padding block. 0x3D 0xD8 is the little-endian unit 0xD83D, a high surrogate
    // with no partner.
    const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
        {"not Base64", "@@@@", "not Base64"},
        {"Base64 with a line break", FirstLaunchCipherText.substr(0, 40) + "\n" + FirstLaunchCipherText.substr(40),
         "not Base64"},
        {"empty", "", "padding"},
        {"not whole blocks", Platform::Base64::Encode(std::vector<std::uint8_t>(15, 7)), "padding"},
        {"bad padding", Platform::Base64::Encode(badPadding), "padding"},
        {"odd byte count", encipher({'a', 0, 'b'}), "UTF-16"},
        {"lone surrogate", encipher({0x3D, 0xD8}), "UTF-16"},
    };
    for (const auto& [what, text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(EncryptionHelper::Decrypt(text, &why).has_value()) << what;
        EXPECT_NE(why.find(reason), std::string::npos) << what << ": " << why;
    }
}

TEST_F(EncryptionHelperTest, KeyAndIvFollowTheSettingsOnEveryCall) {
    const std::string withDefaults = *EncryptionHelper::Encrypt(FirstLaunchJson);
    ASSERT_FALSE(EncryptionHelper::Configure("abcdefghijklmnopqrstuvwxyz012345", "Another-salt!").has_value());
    const std::string withOthers = *EncryptionHelper::Encrypt(FirstLaunchJson);
    EXPECT_NE(withOthers, withDefaults);  // the keys kept for the earlier settings are not used
    EXPECT_EQ(EncryptionHelper::Decrypt(withOthers), FirstLaunchJson);
    // A wrong key mostly breaks the padding, but about once in 256 it can look valid by chance, so
    // the test asks for anything but the original text.
    const auto withWrongKey = EncryptionHelper::Decrypt(withDefaults);
    EXPECT_NE(withWrongKey, FirstLaunchJson);
    EncryptionHelper::ResetToDefaults();
    EXPECT_EQ(EncryptionHelper::Encrypt(FirstLaunchJson), withDefaults);
}

TEST_F(EncryptionHelperTest, SettingsAreCheckedAndMessagesNeverShowTheValues) {
    const std::string goodPassword = "abcdefghijklmnopqrstuvwxyz012345";
    const std::string goodSalt = "Another-salt!";
    // A password is 32 ASCII letters or digits, a salt 13 printable ASCII characters, both counted
    // in bytes. Each row spoils one value and pairs it with a good one, so the error can only come
    // from the spoiled one.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {goodPassword.substr(0, 31), goodSalt},
        {goodPassword + "6", goodSalt},
        {"abcdefghijklmnopqrstuvwxyz01234-", goodSalt},
        {"abcdefghijklmnopqrstuvwxyz01234 ", goodSalt},
        {"abcdefghijklmnopqrstuvwxyz0123\xC3\xA9", goodSalt},  // 32 bytes, not ASCII
        {goodPassword, "Another-salt"},
        {goodPassword, "Another-salt!!"},
        {goodPassword, "Another-salt\t"},
        {goodPassword, "Another-salt\x7F"},
        {goodPassword, "Another-sal\xC3\xA9"},
    };
    // Settings are compared through their ciphertext: the same result afterwards shows that not
    // even the good half of a refused pair was taken over.
    const std::string before = *EncryptionHelper::Encrypt("probe");
    for (const auto& [password, salt] : bad) {
        const auto error = EncryptionHelper::Configure(password, salt);
        ASSERT_TRUE(error.has_value()) << password << " / " << salt;
        EXPECT_EQ(error->find(password), std::string::npos) << *error;
        EXPECT_EQ(error->find(salt), std::string::npos) << *error;
    }
    EXPECT_EQ(EncryptionHelper::Encrypt("probe"), before);  // nothing changed
    // A space is refused in a password but allowed in a salt; this one counts 13 characters.
    EXPECT_FALSE(EncryptionHelper::Configure(goodPassword, "with space 13").has_value());
}

// Sets an environment variable, or removes it when value is null, and puts the former state back
// at the end of the scope, also when an ASSERT returns early. _saved stays empty if the variable
// did not exist, which keeps unset apart from empty.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : _name(name) {
        // Copied at once, since the pointer from getenv may no longer be valid after setenv or
        // unsetenv.
        if (const char* old = std::getenv(name)) _saved = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (_saved) {
            ::setenv(_name, _saved->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Not copied, so the name must outlive the object; the tests pass literals.
    const char* _name;
    std::optional<std::string> _saved;
};

TEST_F(EncryptionHelperTest, EnvironmentOverridesTheDefaultsAfterChecking) {
    {
        // Both are removed explicitly, so a variable set on the machine running the tests cannot
        // change the result.
        ScopedVariable password("SKARN_SAVE_PASSWORD", nullptr);
        ScopedVariable salt("SKARN_SAVE_SALT", nullptr);
        EXPECT_FALSE(EncryptionHelper::ConfigureFromEnvironment().has_value());
        EXPECT_EQ(EncryptionHelper::Encrypt(FirstLaunchJson), FirstLaunchCipherText);
    }
    {
        ScopedVariable password("SKARN_SAVE_PASSWORD", "ZYXWVUTSRQPONMLKJIHGFEDCBA987654");
        ScopedVariable salt("SKARN_SAVE_SALT", "0123456789abc");
        EXPECT_FALSE(EncryptionHelper::ConfigureFromEnvironment().has_value());
        const std::string cipher = *EncryptionHelper::Encrypt(FirstLaunchJson);
        EXPECT_NE(cipher, FirstLaunchCipherText);
        EXPECT_EQ(EncryptionHelper::Decrypt(cipher), FirstLaunchJson);
    }
    // The settings stay after the variables are gone, so they are reset before the next case
    // expects the default ciphertext.
    EncryptionHelper::ResetToDefaults();
    {
        ScopedVariable password("SKARN_SAVE_PASSWORD", "short");
        ScopedVariable salt("SKARN_SAVE_SALT", nullptr);
        const auto error = EncryptionHelper::ConfigureFromEnvironment();
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find("SKARN_SAVE_PASSWORD"), std::string::npos) << *error;
        EXPECT_EQ(error->find("short"), std::string::npos) << *error;
        EXPECT_EQ(EncryptionHelper::Encrypt(FirstLaunchJson), FirstLaunchCipherText);  // unchanged
    }
    {
        ScopedVariable password("SKARN_SAVE_PASSWORD", nullptr);
        // Set but empty is not the same as unset: it is reported as an error, where an unset
        // variable leaves the default.
        ScopedVariable salt("SKARN_SAVE_SALT", "");
        const auto error = EncryptionHelper::ConfigureFromEnvironment();
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find("SKARN_SAVE_SALT"), std::string::npos) << *error;
    }
}

} // namespace
