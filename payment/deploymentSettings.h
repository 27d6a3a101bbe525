#pragma once

#include <optional>
#include <string>
#include <string_view>

// The settings of a deployment, kept apart from the terminal's integration
// settings because they belong to whoever installs the terminal, not to the
// shop: file "teftarvik_implantacao.ini", section "implantacao".
//
//   chave    the authentication key handed to Authenticate (32 hexadecimal
//            digits). It is stored enciphered; a key typed into the file in
//            the clear is accepted once and replaced by its enciphered form.
//   cliente  which payment client to create; "simulador" by default.
//   cenario  the simulator's scenario file; a relative path is taken from
//            the configuration folder; empty means the built-in behaviour.
//   senha_edicao
//            the fixed word of the screen editor's access code: nine
//            lower-case letters, which the date of the day follows in the
//            code. Absent, a word of the program's own applies. Enciphered
//            like the key, and a word typed in the clear is replaced the
//            same way.

namespace payment {

inline constexpr std::string_view deploymentFileName = "teftarvik_implantacao.ini";
inline constexpr std::string_view deploymentSection = "implantacao";
inline constexpr std::string_view simulatorClientName = "simulador";

struct DeploymentSettings {
    // In the clear, in memory only: never write it to a log or show it.
    std::string authenticationKey;
    std::string client;
    std::string scenario;
};

DeploymentSettings loadDeploymentSettings();
// The "cenario" setting alone, read without touching the file (the full
// load replaces a key typed in the clear).
std::string deploymentScenarioSetting();

// One key of the deployment file, trimmed; the default when it is absent. A
// client's own settings are read through it.
std::string deploymentSetting(const char* key, std::string_view defaultValue = {});

// Where the "cenario" setting points: a relative path is taken from the
// configuration folder.
std::string scenarioPath(const std::string& setting);

// Stores the key enciphered (an empty key removes it).
void saveAuthenticationKey(const std::string& key);

bool isAuthenticationKey(std::string_view text);

// The word of the screen editor's access code; none when the setting holds
// something that is not such a word, which then opens the editor to no code.
// A secret like the key: never write it to a log or show it.
std::optional<std::string> screenEditorWord();

} // namespace payment
