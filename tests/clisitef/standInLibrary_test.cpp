#include "libraryClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int goesOn = 10000;

class StandInLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "clisitef-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ::unsetenv("TEF_CLISITEF_ROTEIRO");
    }

    void TearDown() override
    {
        ::unsetenv("TEF_CLISITEF_ROTEIRO");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A fresh load of the library in its own folder, its CliSiTef.ini keeping
    // the pending transactions in the test's folder.
    std::unique_ptr<LibraryClient> load(const std::string& name = "lib", const std::string& moreIni = "")
    {
        const fs::path folder = root_ / name;
        fs::create_directories(folder);
        std::ofstream(folder / "CliSiTef.ini")
            << "[SalvaEstado]\nDiretorioBase=" << (root_ / "pendentes").string() << "\n"
            << moreIni;
        return std::make_unique<LibraryClient>(folder);
    }

    void useScript(const std::string& json)
    {
        const fs::path path = root_ / "roteiro.json";
        std::ofstream(path) << json;
        ::setenv("TEF_CLISITEF_ROTEIRO", path.c_str(), 1);
    }

    std::string readLog() const
    {
        std::ifstream file(root_ / "registro.txt");
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    fs::path root_;
};

TEST_F(StandInLibrary, ConfigureAnswersAsTheScriptAndTheParametersSay)
{
    struct Case {
        const char* name;
        const char* script;
        const char* address;
        const char* store;
        const char* terminal;
        int configured;
        int started;
    };
    const Case cases[] = {
        { "no script", nullptr, "127.0.0.1", "00000000", "SE000001", 0, goesOn },
        { "empty address", nullptr, "", "00000000", "SE000001", 1, -1 },
        { "short store", nullptr, "127.0.0.1", "0000", "SE000001", 2, -1 },
        { "long terminal", nullptr, "127.0.0.1", "00000000", "SE0000011", 3, -1 },
        { "scripted failure", R"({"configure": 6})", "127.0.0.1", "00000000", "SE000001", 6, -1 },
        { "broken script", R"({"configure": )", "127.0.0.1", "00000000", "SE000001", 8, -1 },
        { "unknown member", R"({"configur": 0})", "127.0.0.1", "00000000", "SE000001", 8, -1 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ::unsetenv("TEF_CLISITEF_ROTEIRO");
        if (each.script != nullptr) {
            useScript(each.script);
        }
        auto library = load(each.name);
        EXPECT_EQ(library->start(2, "10,00", "1"), -1) << "before any configuration";
        EXPECT_EQ(library->configure(each.address, each.store, each.terminal), each.configured);
        EXPECT_EQ(library->start(2, "10,00", "1"), each.started);
    }
}

TEST_F(StandInLibrary, FindsItsScriptThroughTheIniBesideIt)
{
    fs::create_directories(root_ / "lib");
    std::ofstream(root_ / "lib" / "roteiro.json") << R"({"configure": 9})";
    auto library = load("lib", "[Simulador]\nRoteiro=roteiro.json\n");
    EXPECT_EQ(library->configure(), 9);
}

TEST_F(StandInLibrary, ApprovesADebitWithBothReceiptsAndKeepsItPending)
{
    auto library = load();
    ASSERT_EQ(library->configure(), 0);
    const LoopOutcome outcome = runLoop(*library, library->start(2, "10,00", "1001"), nullptr);

    ASSERT_EQ(outcome.result, 0);
    ASSERT_FALSE(outcome.commands.empty());
    EXPECT_EQ(outcome.commands.front().command, 3);
    EXPECT_FALSE(outcome.sent(30)) << "a debit asks nothing";
    const std::string nsu = outcome.field(133);
    EXPECT_EQ(nsu.size(), 6u);
    EXPECT_EQ(outcome.field(135), "A" + nsu);
    EXPECT_EQ(outcome.field(100), "0100");
    for (const auto& [fieldType, copy] :
        { std::pair { 121L, "VIA CLIENTE" }, std::pair { 122L, "VIA ESTABELECIMENTO" } }) {
        const std::string receipt = outcome.field(fieldType);
        EXPECT_NE(receipt.find(copy), std::string::npos) << receipt;
        EXPECT_NE(receipt.find("R$ 10,00"), std::string::npos) << receipt;
        EXPECT_NE(receipt.find("DOC: 1001  NSU: " + nsu), std::string::npos) << receipt;
        EXPECT_EQ(receipt.back(), '\n');
    }
    EXPECT_EQ(library->pendingCount("20270104", "1001"), 1);
    EXPECT_EQ(library->pendingCount("20270105", "1001"), -13) << "the date is part of the key";
    EXPECT_EQ(library->proceed(0), -9) << "the loop is over";
}

TEST_F(StandInLibrary, AsksACreditsInstalmentsUnlessTheStartRestrictsThem)
{
    struct Case {
        const char* extra;
        int asked;
    };
    // A reply longer than the field's maximum is asked again.
    const Case cases[] = { { nullptr, 2 }, { "[27;28;];{TrataPagamentoExtendido=1;}", 0 }, { "[27;]", 2 } };
    auto library = load();
    ASSERT_EQ(library->configure(), 0);
    int coupon = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.extra == nullptr ? "(nulo)" : each.extra);
        int asked = 0;
        const LoopOutcome outcome
            = runLoop(*library, library->start(3, "150,00", std::to_string(++coupon), "20270104", "101500", each.extra),
                [&](LibraryClient& client, const Command& received) {
                    if (received.command == 30) {
                        EXPECT_EQ(received.fieldType, 505);
                        EXPECT_EQ(received.minimum, 1);
                        EXPECT_EQ(received.maximum, 2);
                        client.reply(++asked == 1 ? "123" : "3");
                    }
                    return 0;
                });
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(asked, each.asked);
    }
}

const char* const scriptedSale = R"({
  "log": "registro.txt",
  "functions": { "2": { "steps": [
    { "command": 1, "text": "Insira o cartao" },
    { "command": 30, "fieldType": 500, "minimum": 4, "maximum": 4, "text": "Codigo do supervisor" },
    { "command": 20, "text": "Confirma?", "end": { "1": -2 } },
    { "command": 21, "text": "1:A vista;2:Parcelado;", "end": { "2": 40 } },
    { "command": 0, "fieldType": 121, "text": ["CUPOM {coupon}", "VALOR {value}"] },
    { "command": 0, "fieldType": 122, "text": "LOJA" }
  ] } }
})";

TEST_F(StandInLibrary, RunsAScriptedLoopAndEndsItWhereTheRepliesSay)
{
    struct Case {
        const char* name;
        const char* yesNo;
        const char* option;
        int result;
        int pending;
    };
    const Case cases[] = {
        { "yes and the first option", "0", "1", 0, 1 },
        { "no to the question", "1", "1", -2, -13 },
        { "the ending option", "0", "2", 40, -13 },
    };
    useScript(scriptedSale);
    auto library = load();
    ASSERT_EQ(library->configure(), 0);
    int coupon = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string document = std::to_string(++coupon);
        int fieldAsked = 0;
        int menuAsked = 0;
        const LoopOutcome outcome = runLoop(
            *library, library->start(2, "12,34", document), [&](LibraryClient& client, const Command& received) {
                if (received.command == 30) {
                    client.reply(++fieldAsked == 1 ? "12" : "1234");
                } else if (received.command == 20) {
                    client.reply(each.yesNo);
                } else if (received.command == 21) {
                    client.reply(++menuAsked == 1 ? "7" : each.option);
                }
                return 0;
            });
        EXPECT_EQ(outcome.result, each.result);
        EXPECT_EQ(fieldAsked, 2) << "a field shorter than its minimum is asked again";
        EXPECT_EQ(library->pendingCount("20270104", document), each.pending);
        if (each.result == 0) {
            EXPECT_EQ(outcome.field(121), "CUPOM " + document + "\nVALOR 12,34\n");
            EXPECT_EQ(menuAsked, 2) << "a menu reply that is no option is asked again";
        }
    }
    const std::string log = readLog();
    EXPECT_NE(log.find("continua\t30\t500\t0\t1234\n"), std::string::npos) << log;
    EXPECT_NE(log.find("inicia\t2\t12,34\t1\t20270104\t101500\tCAIXA1\t\n"), std::string::npos) << log;
}

TEST_F(StandInLibrary, GoesBackToTheFieldBefore)
{
    useScript(R"({"functions": {"2": {"pending": false, "steps": [
        {"command": 30, "fieldType": 512, "maximum": 10, "text": "Primeiro"},
        {"command": 3, "text": "Entre os dois"},
        {"command": 30, "fieldType": 513, "maximum": 10, "text": "Segundo"}]}}})");
    auto library = load();
    ASSERT_EQ(library->configure(), 0);
    bool wentBack = false;
    const LoopOutcome outcome
        = runLoop(*library, library->start(2, "1,00", "1"), [&](LibraryClient&, const Command& received) {
              if (received.fieldType == 513 && !wentBack) {
                  wentBack = true;
                  return 1;
              }
              return 0;
          });
    EXPECT_EQ(outcome.result, 0);
    std::vector<long> fields;
    for (const Command& each : outcome.commands) {
        if (each.command == 30) {
            fields.push_back(each.fieldType);
        }
    }
    EXPECT_EQ(fields, (std::vector<long> { 512, 513, 512, 513 }));
}

TEST_F(StandInLibrary, RefusesWithTheHostsText)
{
    useScript(R"({"functions": {"3": {"result": 51, "message": "Transacao negada pelo emissor",
        "steps": [{"command": 3, "text": "Aguarde, em processamento..."}]}}})");
    auto library = load();
    ASSERT_EQ(library->configure(), 0);
    const LoopOutcome outcome = runLoop(*library, library->start(3, "15,00", "7"), nullptr);
    EXPECT_EQ(outcome.result, 51);
    ASSERT_FALSE(outcome.commands.empty());
    EXPECT_EQ(outcome.commands.back().command, 1);
    EXPECT_EQ(outcome.commands.back().text, "Transacao negada pelo emissor");
    EXPECT_EQ(library->pendingCount("20270104", "7"), -13);
}

TEST_F(StandInLibrary, EndsAnAbortOnlyAfterItsRoundsOfContinuaMinusOne)
{
    for (int rounds : { 1, 3 }) {
        SCOPED_TRACE(rounds);
        useScript(R"({"abortRounds": )" + std::to_string(rounds) + "}");
        auto library = load("lib" + std::to_string(rounds));
        ASSERT_EQ(library->configure(), 0);
        int aborts = 0;
        const LoopOutcome outcome
            = runLoop(*library, library->start(3, "20,00", "1"), [&](LibraryClient&, const Command& received) {
                  if (received.command == 30 || aborts > 0) {
                      ++aborts;
                      return -1;
                  }
                  return 0;
              });
        EXPECT_EQ(outcome.result, -2);
        EXPECT_EQ(aborts, rounds + 1);
        EXPECT_EQ(library->pendingCount("20270104", "1"), -13) << "an abort leaves nothing to finish";

        // A PDV that leaves at its first -1 finds the loop still open.
        ASSERT_EQ(library->start(3, "20,00", "2"), goesOn);
        while (library->command != 30) {
            ASSERT_EQ(library->proceed(0), goesOn);
        }
        ASSERT_EQ(library->proceed(-1), goesOn);
        EXPECT_EQ(library->start(2, "20,00", "3"), -12);
        int result = goesOn;
        for (int i = 0; i < 10 && result == goesOn; ++i) {
            result = library->proceed(-1);
        }
        EXPECT_EQ(result, -2);
        EXPECT_EQ(library->start(2, "20,00", "3"), goesOn);
    }
}

TEST_F(StandInLibrary, FinishConfirmsOrUndoesEveryPaymentOfTheDocument)
{
    for (short confirm : { short { 1 }, short { 0 } }) {
        SCOPED_TRACE(confirm);
        fs::remove_all(root_ / "pendentes");
        auto library = load("lib" + std::to_string(confirm));
        ASSERT_EQ(library->configure(), 0);
        for (const char* document : { "500", "500", "501" }) {
            ASSERT_EQ(runLoop(*library, library->start(2, "5,00", document), nullptr).result, 0);
        }
        ASSERT_EQ(library->pendingCount("20270104", "500"), 2);
        library->finish(confirm, "500");
        EXPECT_EQ(library->pendingCount("20270104", "500"), 0) << "finished, the document is still known";
        EXPECT_EQ(library->pendingCount("20270104", "501"), 1);

        const LoopOutcome listing = runLoop(*library, library->start(130, "0,00", "", "", ""), nullptr);
        EXPECT_EQ(listing.result, 0);
        EXPECT_EQ(listing.field(210), "1");
        EXPECT_EQ(listing.field(160), "501");
        library->finish(confirm, "501", "20270105");
        EXPECT_EQ(library->pendingCount("20270104", "501"), 1) << "another day's document is another document";
    }
}

TEST_F(StandInLibrary, KeepsPendingsAcrossALoadOfTheLibrary)
{
    std::string firstNsu;
    {
        auto library = load("first");
        ASSERT_EQ(library->configure(), 0);
        const LoopOutcome sale
            = runLoop(*library, library->start(3, "25,00", "2001", "20270104", "235959", "[27;28]"), nullptr);
        ASSERT_EQ(sale.result, 0);
        firstNsu = sale.field(133);
    }
    auto library = load("second");
    ASSERT_EQ(library->configure(), 0);
    EXPECT_EQ(library->pendingCount("20270104", "2001"), 1);

    const LoopOutcome listing = runLoop(*library, library->start(130, "0,00", "", "", ""), nullptr);
    ASSERT_EQ(listing.result, 0);
    EXPECT_EQ(listing.field(210), "1");
    EXPECT_EQ(listing.field(160), "2001");
    EXPECT_EQ(listing.field(161), "0");
    EXPECT_EQ(listing.field(163), "20270104");
    EXPECT_EQ(listing.field(164), "235959");
    EXPECT_EQ(listing.field(211), "3");
    EXPECT_EQ(listing.field(1319), "25,00");

    EXPECT_EQ(runLoop(*library, library->start(131, "0,00", "2001", "20270104", "000000"), nullptr).field(210), "1");
    EXPECT_EQ(library->start(131, "0,00", "9999", "20270104", "000000"), -13);

    const LoopOutcome next = runLoop(*library, library->start(2, "1,00", "2002"), nullptr);
    EXPECT_NE(next.field(133), firstNsu) << "NSUs grow across loads";

    library->finish(0, "2001");
    EXPECT_EQ(library->pendingCount("20270104", "2001"), 0);
    EXPECT_EQ(runLoop(*library, library->start(130, "0,00", "", "", ""), nullptr).field(210), "1")
        << "only the new sale is left";
}

TEST_F(StandInLibrary, RefusesCallsOutOfTurnAndKeepsWithinTheBuffer)
{
    auto library = load();
    ASSERT_EQ(library->configure(), 0);
    EXPECT_EQ(library->proceed(0), -9);
    EXPECT_EQ(library->start(999, "1,00", "1"), -3);
    EXPECT_EQ(library->start(2, "1,00", "1", "2027-01-04"), -20);
    EXPECT_EQ(library->start(2, "1,00", "123456789012345678901"), -20);

    ASSERT_EQ(library->start(2, "1,00", "1"), goesOn);
    EXPECT_EQ(library->start(2, "1,00", "2"), -12);
    library->buffer.assign(32, '#');
    library->buffer[0] = '\0';
    ASSERT_EQ(library->proceed(0, 8), goesOn);
    EXPECT_EQ(std::string(library->buffer.data()), "Aguarde") << "seven characters and the NUL";
    EXPECT_EQ(library->buffer[8], '#');
}

TEST_F(StandInLibrary, AnswersThePlainConfigureThePinPadAndItsVersion)
{
    useScript(R"({"pinPad": 0})");
    auto library = load();
    using PlainConfigure = int (*)(char*, char*, char*, char*);
    using NoArguments = int (*)();
    using Version = int (*)(char*, char*);
    const auto configure = reinterpret_cast<PlainConfigure>(::dlsym(library->handle, "ConfiguraIntSiTefInterativo"));
    const auto pinPad = reinterpret_cast<NoArguments>(::dlsym(library->handle, "VerificaPresencaPinPad"));
    const auto flush = reinterpret_cast<NoArguments>(::dlsym(library->handle, "DescarregaMensagens"));
    const auto version = reinterpret_cast<Version>(::dlsym(library->handle, "ObtemVersao"));
    ASSERT_TRUE(configure && pinPad && flush && version);

    EXPECT_EQ(flush(), -1) << "before any configuration";
    char reserved[] = "0";
    EXPECT_EQ(configure(const_cast<char*>("127.0.0.1:4096"), const_cast<char*>("00000000"),
                  const_cast<char*>("SE000001"), reserved),
        0);
    EXPECT_EQ(pinPad(), 0);
    EXPECT_EQ(flush(), 0);
    char first[65] = {};
    char second[65] = {};
    EXPECT_EQ(version(first, second), 0);
    EXPECT_GT(std::string(first).size(), 0u);
    EXPECT_GT(std::string(second).size(), 0u);
}

} // namespace
