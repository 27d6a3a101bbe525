/*
 * Runs the deployment settings against an installation made for each test: INI text goes in
 * through settings(), loadDeploymentSettings() or screenEditorWord() reads it, and createClient()
 * turns the loaded settings into a payment client. Besides the values returned, the tests look at
 * the file afterwards, because reading a secret typed in the clear also rewrites it in enciphered
 * form. The last two tests follow bad settings to the point where they surface: an unknown client
 * is refused at once, a bad scenario on each call tried.
 */
#include "framework/libInifile.h"
#include "framework/libcrypt.h"
#include "payment/deploymentSettings.h"
#include "payment/paymentClientFactory.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

namespace payment {
namespace {

// Thirty-two hexadecimal digits, half with upper-case and half with lower-case letters, so a load
// that changed the letter case would not compare equal.
constexpr const char* key = "0123456789ABCDEF0123456789abcdef";

class Deployment : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;

    // Replaces the whole file, so settings from an earlier call in the same test are gone. The
    // section header is added here; the caller supplies the line break after each setting.
    void settings(const std::string& lines) const
    {
        installation.write("Configura/teftarvik_implantacao.ini", "[implantacao]\r\n" + lines);
    }
};

TEST_F(Deployment, DefaultsToTheSimulatorWithoutScenario)
{
    // No settings file has been written at this point, so these values are the defaults.
    const DeploymentSettings loaded = loadDeploymentSettings();
    EXPECT_EQ(loaded.authenticationKey, "");
    EXPECT_EQ(loaded.client, "simulador");
    EXPECT_EQ(loaded.scenario, "");

    const std::unique_ptr<PaymentClient> client = createClient(loaded);
    EXPECT_EQ(client->Authenticate("11222333000181", 1, key), 0);
    EXPECT_EQ(client->PayDebit(10), 0);
    // Wrapped in the journal.
    EXPECT_TRUE(installation.exists("Logs/teftarvik_cliente.log"));
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(Deployment, KeepsTheKeyEnciphered)
{
    // The spaces around the equals signs, the capital S and the blank after "Simulador" are
    // deliberate: the client name must come back trimmed and in lower case.
    settings(std::string("chave = ") + key + "\r\ncliente = Simulador \r\ncenario = caixa.json\r\n");
    const DeploymentSettings first = loadDeploymentSettings();
    EXPECT_EQ(first.authenticationKey, key);
    EXPECT_EQ(first.client, "simulador");
    EXPECT_EQ(first.scenario, "caixa.json");

    // The key typed in the clear is gone from the file after the first read.
    const std::string stored = installation.read("Configura/teftarvik_implantacao.ini");
    EXPECT_EQ(stored.find(key), std::string::npos);
    // Rewriting the key must not drop the other settings of the section.
    EXPECT_NE(stored.find("cenario"), std::string::npos);
    // This second read starts from the enciphered form and must give back the same key, letter
    // case included.
    EXPECT_EQ(loadDeploymentSettings().authenticationKey, key);

    saveAuthenticationKey("FEDCBA9876543210FEDCBA9876543210");
    EXPECT_EQ(loadDeploymentSettings().authenticationKey, "FEDCBA9876543210FEDCBA9876543210");
    saveAuthenticationKey("");
    EXPECT_EQ(loadDeploymentSettings().authenticationKey, "");

    // A mistyped key is handed on as it is, to fail authentication, and is
    // not rewritten; one wrong digit is no reason to decipher it.
    for (const std::string mistyped : { "0123", "0123456789ABCDEF0123456789ABCDEG" }) {
        SCOPED_TRACE(mistyped);
        // "0123" has the wrong length; the other has the right 32 characters but ends in G, which
        // is no hexadecimal digit.
        settings("chave=" + mistyped + "\r\n");
        EXPECT_EQ(loadDeploymentSettings().authenticationKey, mistyped);
        EXPECT_EQ(
            installation.read("Configura/teftarvik_implantacao.ini"), "[implantacao]\r\nchave=" + mistyped + "\r\n");
    }
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(Deployment, TheScreenEditorWordIsKeptEncipheredAndOnlyANineLetterWordCounts)
{
    // Without the setting, the program's own word: nine lower-case letters.
    const std::optional<std::string> builtIn = screenEditorWord();
    // Fatal if it fails, since the next lines dereference the optional.
    ASSERT_TRUE(builtIn.has_value());
    EXPECT_EQ(builtIn->size(), 9u);
    EXPECT_EQ(builtIn->find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    EXPECT_FALSE(installation.exists("Configura/teftarvik_implantacao.ini")) << "reading writes nothing";

    struct Case {
        const char* name;
        std::string stored;
        std::optional<std::string> word;
    };
    // Each refused row breaks the rule in one way: "abc" has three letters, "qwertyui0" has nine
    // characters but ends in a digit, and "qwertyuiop" has ten letters. The enciphered rows show
    // that the rule applies to the deciphered text as well.
    const Case cases[] = {
        { "typed in the clear", "senha_edicao = qwertyuio ", "qwertyuio" },
        { "enciphered", "senha_edicao=" + cry_encrypt("zxcvbnmas"), "zxcvbnmas" },
        { "too short", "senha_edicao=abc", std::nullopt },
        { "upper case", "senha_edicao=QWERTYUIO", std::nullopt },
        { "with a digit", "senha_edicao=qwertyui0", std::nullopt },
        { "enciphered, not a word", "senha_edicao=" + cry_encrypt("senha1234"), std::nullopt },
        { "enciphered, too long", "senha_edicao=" + cry_encrypt("qwertyuiop"), std::nullopt },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        settings(entry.stored + "\r\n");
        // A setting that holds no valid word gives no word at all; it does not fall back to the
        // built-in one.
        EXPECT_EQ(screenEditorWord(), entry.word);
        const std::string file = installation.read("Configura/teftarvik_implantacao.ini");
        if (entry.word) {
            EXPECT_EQ(file.find(*entry.word), std::string::npos) << "not kept in the clear";
            EXPECT_EQ(screenEditorWord(), entry.word) << "read back from its enciphered form";
        } else {
            EXPECT_EQ(file, "[implantacao]\r\n" + entry.stored + "\r\n") << "what is no word is left alone";
        }
    }
    // A mistyped word is no failure to put on the screen.
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(Deployment, RefusesAClientThisSystemDoesNotHave)
{
    settings("cliente=provedor\r\n");
    try {
        // Loading and creating share the try block; the error must quote the client name from the
        // settings.
        createClient(loadDeploymentSettings());
        ADD_FAILURE() << "no error";
    } catch (const PaymentError& error) {
        EXPECT_NE(std::string(error.what()).find("\"provedor\" não existe neste sistema"), std::string::npos);
    }
}

TEST_F(Deployment, ABadScenarioFailsEveryCallWithItsReason)
{
    settings("cenario=caixa.json\r\n");
    installation.write("Configura/caixa.json", R"({"codes": {"PayDebit": "zero"}})");
    // Creating the client succeeds although the scenario gives a text where a code belongs; the
    // error is held back until a call is made.
    const std::unique_ptr<PaymentClient> client = createClient(loadDeploymentSettings());

    const std::string reason = "Cenário do simulador \"" + installation.folderPath("Configura") + "caixa.json"
        + "\" inválido: codes.PayDebit: deve ser um código (número inteiro) ou {\"throw\": \"mensagem\"}";
    // Two rounds, because the reason must be repeated on each call and not only on the first.
    // Authenticate fails too, although the faulty entry belongs to PayDebit.
    for (int call = 0; call < 2; ++call) {
        try {
            client->Authenticate("11222333000181", 1, key);
            ADD_FAILURE() << "no error";
        } catch (const PaymentError& error) {
            EXPECT_EQ(error.what(), reason);
        }
    }
    EXPECT_THROW(client->Iterate(), PaymentError);
    EXPECT_NE(installation.read("Logs/log_simulador.txt").find(reason), std::string::npos);
    // The terminal shows the failure of the call; the error dialog stays shut.
    EXPECT_TRUE(shown.texts.empty());
    // The failed calls are in the journal too.
    EXPECT_NE(installation.read("Logs/teftarvik_cliente.log").find("\"throw\""), std::string::npos);
}

} // namespace
} // namespace payment
