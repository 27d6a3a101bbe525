#include "payment/deploymentSettings.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/libInifile.h"
#include "framework/libString.h"
#include "framework/libcrypt.h"
#include "framework/textCodec.h"
#include "payment/paymentText.h"

#include <algorithm>

namespace payment {

namespace {

const std::string fileName(deploymentFileName);
const std::string section(deploymentSection);

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f')
        || (character >= 'A' && character <= 'F');
}

bool onlyHexDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isHexDigit);
}

const std::string screenEditorWordKey = "senha_edicao";
// Chosen once; deployments that want another set their own.
constexpr std::string_view defaultScreenEditorWord = "txroqzlih";

// The cipher writes a starting byte and then one byte per character, each
// byte as two hexadecimal digits and each digit as a pair of its table.
constexpr size_t encipheredLength(size_t characters)
{
    return (characters + 1) * 2 * 2;
}

constexpr size_t authenticationKeyLength = 32;
constexpr size_t encipheredKeyLength = encipheredLength(authenticationKeyLength);
constexpr size_t screenEditorWordLength = 9;
constexpr size_t encipheredWordLength = encipheredLength(screenEditorWordLength);

bool isScreenEditorWord(std::string_view text)
{
    return text.size() == screenEditorWordLength
        && std::all_of(text.begin(), text.end(), [](char character) { return character >= 'a' && character <= 'z'; });
}

} // namespace

bool isAuthenticationKey(std::string_view text)
{
    return text.size() == authenticationKeyLength && onlyHexDigits(text);
}

DeploymentSettings loadDeploymentSettings()
{
    DeploymentSettings settings;
    settings.client
        = asciiLower(trimmedText(ini_loadstring(fileName, section, "cliente", std::string(simulatorClientName))));
    if (settings.client.empty())
        settings.client = simulatorClientName;
    settings.scenario = deploymentScenarioSetting();

    // The enciphered form is made of the cipher's table pairs and is much
    // longer than a key, so a stored text of another length can only be a
    // key typed in by hand: a mistyped one is handed on as it is, to fail
    // authentication, rather than deciphered into the cipher's complaint.
    const std::string stored = trimmedText(ini_loadstring(fileName, section, "chave", ""));
    if (stored.size() != encipheredKeyLength || onlyHexDigits(stored)) {
        settings.authenticationKey = stored;
        if (isAuthenticationKey(stored))
            saveAuthenticationKey(stored);
    } else {
        settings.authenticationKey = cry_decrypt(stored);
    }
    return settings;
}

std::string deploymentScenarioSetting()
{
    return deploymentSetting("cenario");
}

std::string deploymentSetting(const char* key, std::string_view defaultValue)
{
    return trimmedText(ini_loadstring(fileName, section, key, std::string(defaultValue)));
}

std::string scenarioPath(const std::string& setting)
{
    if (setting.empty() || fsPath(setting).is_absolute())
        return setting;
    return file_configfolder() + setting;
}

std::optional<std::string> screenEditorWord()
{
    // As with the key, the enciphered form is longer than any word, so a
    // stored word can only have been typed in by hand. Only a text of the
    // enciphered form's length is deciphered: deciphering a mistyped word
    // would put the cipher's complaint about it on the screen.
    const std::string stored = trimmedText(ini_loadstring(fileName, section, screenEditorWordKey, ""));
    if (stored.empty())
        return std::string(defaultScreenEditorWord);
    if (isScreenEditorWord(stored)) {
        ini_savestring(fileName, section, screenEditorWordKey, cry_encrypt(stored));
        return stored;
    }
    if (stored.size() != encipheredWordLength)
        return std::nullopt;
    std::string word = cry_decrypt(stored);
    if (isScreenEditorWord(word))
        return word;
    return std::nullopt;
}

void saveAuthenticationKey(const std::string& key)
{
    ini_savestring(fileName, section, "chave", key.empty() ? std::string() : cry_encrypt(key));
}

} // namespace payment
