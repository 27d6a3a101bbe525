/*
 * Plays whole transactions between CliSiTefClient and a scripted library, checking what the
 * terminal gets from Iterate and what the library was given in its starts, replies and finishes. A
 * script belongs to a function number and lists the steps the library returns for it. The usual
 * order is Authenticate, an operation such as PayDebit, then Iterate and SendParameter until a
 * response ends the transaction, and last ConfirmPayment or UndoPayment. The store read by
 * loadCliSiTefStore outlives a client, so a second client made from one Session acts as a later
 * run of the terminal.
 */
#include "cliSiTefFake.h"
#include "framework/textCodec.h"
#include "payment/clisitef/cliSiTefClient.h"
#include "payment/clisitef/cliSiTefStore.h"
#include "payment/paymentJournal.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

// The client for the interactive TEF library in process, against a library
// played by scripted functions.

namespace payment {
namespace {

using fake::ask;
using fake::datum;
using fake::end;
using fake::show;

// The configuration test expects these four values at the library in this order, the parameters
// with their brackets, so a change here must be repeated there.
CliSiTefSettings settings()
{
    CliSiTefSettings chosen;
    chosen.server = "127.0.0.1:4096";
    chosen.store = "00000000";
    chosen.terminal = "SE000001";
    chosen.parameters = "[PortaPinPad=/dev/ttyACM0]";
    return chosen;
}

// The fixed clock is where the expected date "20270104" and time "102030" of the starts and
// finishes come from. The installation and the library stay while clients come and go, which lets
// a test end one run and begin another.
struct Session {
    TestInstallation installation;
    FixedClock clock { 2027, 1, 4, 10, 20, 30 };
    fake::Library library;

    // Authenticate runs the pending query (function 130) before the client is returned, so the
    // library already holds one start and its reply. Tests therefore read starts.back(), clear the
    // replies or count past them.
    std::unique_ptr<CliSiTefClient> client()
    {
        auto made = std::make_unique<CliSiTefClient>(settings(), library.opener());
        EXPECT_EQ(made->Authenticate("00000000000000", 7, "key"), resultCode::success);
        return made;
    }
};

// The receipts and data of an approval, as the library returns them.
std::vector<fake::Step> approvalData(const std::string& nsu)
{
    // In the approval, 121 and 122 become the customer's and the establishment's receipt, 134 the
    // NSU, 135 the authorization, 132 the brand code and 156 the acquirer.
    return { datum(121, "VIA CLIENTE " + nsu + "\n"), datum(122, "VIA LOJA " + nsu + "\n"), datum(133, "S" + nsu),
        datum(134, nsu), datum(135, "AUT" + nsu), datum(132, "00002"), datum(156, "REDE") };
}

// The closing result 0 is what makes the sale approved; the refusal tests end the same way with
// another number.
std::vector<fake::Step> approvedSale(const std::string& nsu)
{
    std::vector<fake::Step> steps = approvalData(nsu);
    steps.push_back(end(0));
    return steps;
}

// Iterates until the transaction ends, answering nothing.
IterationResponse lastResponse(PaymentClient& client)
{
    // The bound turns a loop that never ends into a failed test instead of a hang.
    for (int call = 0; call < 100; ++call) {
        IterationResponse response = client.Iterate();
        if (endsTransaction(response.kind))
            return response;
    }
    ADD_FAILURE() << "the loop never ended";
    return {};
}

TEST(CliSiTefClient, ConfiguresOnceWithTheDeploymentsSettings)
{
    Session session;
    auto client = session.client();
    // The client is already configured, so this call succeeds even with an empty first argument
    // and key, and it adds no second query to the starts counted below.
    EXPECT_EQ(client->Authenticate("", 7, ""), resultCode::success);
    const std::vector<std::string> expected
        = { "127.0.0.1:4096", "00000000", "SE000001", "[PortaPinPad=/dev/ttyACM0]" };
    EXPECT_EQ(session.library.configured, expected);
    EXPECT_TRUE(session.library.reservedWasNull);
    // The pending query of the first start, and no other.
    ASSERT_EQ(session.library.starts.size(), 1u);
    EXPECT_EQ(session.library.starts[0].function, 130);
}

TEST(CliSiTefClient, AFailedConfigurationSaysWhyInPortuguese)
{
    // Each message must hold both the number and its explanation. Code 4 stands for the codes
    // without a text of their own, which fall back to "erro não documentado".
    const struct {
        int code;
        const char* words;
    } cases[] = {
        { 1, "clisitef_servidor" },
        { 2, "código da loja" },
        { 3, "código do terminal" },
        { 6, "TCP/IP" },
        { 7, "memória" },
        { 8, "biblioteca interna" },
        { 9, "endereços de servidor demais" },
        { 10, "permissão de escrita" },
        { 11, "clisitef_parametros" },
        { 12, "modo seguro" },
        { 13, "longo demais" },
        { 4, "erro não documentado" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.code);
        // Built without Session, whose client() expects Authenticate to succeed. A new
        // installation and library for each code keep one failure from affecting the next.
        TestInstallation installation;
        fake::Library library;
        library.configureResult = entry.code;
        CliSiTefClient client(settings(), library.opener());
        try {
            client.Authenticate("", 7, "");
            ADD_FAILURE() << "configured";
        } catch (const PaymentError& failure) {
            const std::string text = failure.what();
            EXPECT_NE(text.find("código " + std::to_string(entry.code)), std::string::npos) << text;
            EXPECT_NE(text.find(entry.words), std::string::npos) << text;
        }
        // Nothing is started on a library that is not configured, and the
        // next call tries again.
        EXPECT_TRUE(library.starts.empty());
        library.configureResult = 0;
        EXPECT_EQ(client.Authenticate("", 7, ""), resultCode::success);
    }
}

TEST(CliSiTefClient, ADebitsLoopBecomesTheTerminalsMessagesAndQuestions)
{
    Session session;
    // The last two numbers of a text question are the shortest and longest answer it takes: 4 and
    // 4 accept only four characters, 1 and 6 from one to six.
    std::vector<fake::Step> steps = {
        show(3, "Aguarde, em processamento..."),
        show(1, "INSIRA OU PASSE O CARTAO"),
        ask(23, ""),
        ask(23, ""),
        ask(23, ""),
        show(4, "Selecione a forma"),
        ask(21, "1:A vista;2:Pre-datado;"),
        ask(20, "Confirma o valor?"),
        ask(30, "Ultimos 4 digitos", 1190, 4, 4),
        ask(41, "Senha do supervisor", 500, 1, 6),
        ask(34, "Valor do saque", 130),
        ask(22, "Retire o cartao"),
        show(11, ""),
        show(1, ""),
    };
    for (const fake::Step& step : approvedSale("000123"))
        steps.push_back(step);
    // Function 2 is the one PayDebit starts, so this script is played for the sale and not for the
    // pending query.
    session.library.scripts[2] = steps;
    auto client = session.client();
    // Drops the reply made during the pending query, so that the list compared at the end begins
    // with the sale's own first call.
    session.library.replies.clear();
    ASSERT_EQ(client->PayDebit(10.5), resultCode::success);

    const fake::Started& started = session.library.starts.back();
    EXPECT_EQ(started.function, 2);
    // The amount goes out as text with a decimal comma and two places: 10.5 becomes "10,50".
    EXPECT_EQ(started.amount, "10,50");
    EXPECT_EQ(started.date, "20270104");
    EXPECT_EQ(started.time, "102030");
    EXPECT_FALSE(started.document.empty());

    EXPECT_EQ(client->Iterate().message->text, "Aguarde, em processamento...");
    EXPECT_EQ(client->Iterate().message->text, "INSIRA OU PASSE O CARTAO");
    // The abort checks are answered at once, in the same call, and the
    // terminal sees the menu that follows them.
    const IterationResponse menu = client->Iterate();
    // The text of the preceding show(4) gets no response of its own; it is held back and becomes
    // the heading of this menu. The options "1:A vista;2:Pre-datado;" become one numbered line
    // each.
    ASSERT_TRUE(menu.list);
    EXPECT_NE(menu.list->header.find("Selecione a forma\r\n1 - A vista\r\n2 - Pre-datado"), std::string::npos);
    // Only 1 and 2 were offered, so "3" is turned down by the client itself and does not appear
    // among the library's replies below.
    EXPECT_EQ(client->SendParameter("3", answerAction::answered), resultCode::invalidRequest);
    const IterationResponse again = client->Iterate();
    ASSERT_TRUE(again.list) << "an option not offered is asked again";
    // rfind from position 0 matches only at the very start, so this checks that the warning comes
    // before the repeated heading.
    EXPECT_EQ(again.list->header.rfind("Resposta inválida.\r\nSelecione a forma", 0), 0u) << again.list->header;
    EXPECT_EQ(client->SendParameter("2", answerAction::answered), resultCode::success);

    const IterationResponse question = client->Iterate();
    ASSERT_TRUE(question.parameter);
    EXPECT_NE(question.parameter->prompt.find("Confirma o valor?"), std::string::npos);
    // The library is not given the letter: "s" is sent as "0", as the list of replies below shows.
    client->SendParameter("s", answerAction::answered);

    const IterationResponse digits = client->Iterate();
    ASSERT_TRUE(digits.parameter);
    EXPECT_NE(digits.parameter->prompt.find("(4 caracteres)"), std::string::npos);
    // Two characters are too few for a field of exactly four. The question stays open after the
    // refusal, so the next SendParameter can answer it without another Iterate.
    EXPECT_EQ(client->SendParameter("12", answerAction::answered), resultCode::invalidRequest);
    client->SendParameter("1234", answerAction::answered);

    ASSERT_TRUE(client->Iterate().parameter);
    client->SendParameter("4321", answerAction::answered);
    ASSERT_TRUE(client->Iterate().parameter);
    // An amount typed with a point is rewritten for the library: "12.3" is sent as "12,30".
    client->SendParameter("12.3", answerAction::answered);
    ASSERT_TRUE(client->Iterate().parameter);
    // This question needs no value, so leaving it unanswered sends an empty reply and the sale
    // goes on. For a field that needs one, the same call aborts the sale.
    client->SendParameter(" ", answerAction::notAnswered);

    // One call runs to the end: the two displays with empty text produce no message, and the
    // receipts and data are collected without a response of their own.
    const IterationResponse done = client->Iterate();
    ASSERT_EQ(done.kind, responseKind::finished);
    ASSERT_TRUE(done.approved);
    EXPECT_EQ(done.approved->customerReceipt, "VIA CLIENTE 000123\n");
    EXPECT_EQ(done.approved->establishmentReceipt, "VIA LOJA 000123\n");
    EXPECT_EQ(done.approved->nsu, "000123");
    // The numeric fields drop the leading zeros: "000123" gives 123, and the brand code "00002"
    // gives 2.
    EXPECT_EQ(done.approved->nsuNumber, 123);
    EXPECT_EQ(done.approved->authorization, "AUT000123");
    EXPECT_EQ(done.approved->brandCode, 2);
    EXPECT_EQ(done.approved->acquirer, "REDE");
    EXPECT_EQ(done.approved->control, started.document);

    // Each reply as the library was given it, after the question it
    // answers; the first call and the displays with an empty buffer.
    std::vector<std::string> buffers;
    for (const fake::Reply& reply : session.library.replies) {
        EXPECT_EQ(reply.proceed, 0);
        buffers.push_back(reply.buffer);
    }
    // Seven empty replies come first: the first call, two messages, three abort checks and the
    // menu's heading. After the five answers come ten more: the card removal, two empty displays
    // and the seven data steps. The end of the sale takes no reply.
    const std::vector<std::string> expected
        = { "", "", "", "", "", "", "", "2", "0", "1234", "4321", "12,30", "", "", "", "", "", "", "", "", "", "" };
    EXPECT_EQ(buffers, expected);

    // Kept, before the terminal prints, with its fiscal key.
    const CliSiTefStore kept = loadCliSiTefStore();
    ASSERT_TRUE(kept.pending);
    EXPECT_EQ(kept.pending->sale.key.document, started.document);
    EXPECT_EQ(kept.pending->sale.key.date, "20270104");
}

// The masked field and a supervisor's code asked as a plain field are
// secrets: asked masked (again after a wrong answer), given to the library
// as typed, and written to no file of the installation; the journal tells
// only that a masked answer of so many characters went.
TEST(CliSiTefClient, SecretsAreAskedMaskedAndReachOnlyTheLibrary)
{
    Session session;
    // The first question is masked because of its command, 41. The second is an ordinary 30,
    // masked because of its field 500, while the third, also a 30 but with field 1190, is shown as
    // typed.
    std::vector<fake::Step> steps = {
        ask(41, "Senha do lojista", -1, 4, 6),
        ask(30, "Senha do supervisor", 500, 4, 8),
        ask(30, "Ultimos 4 digitos", 1190, 4, 4),
    };
    for (const fake::Step& step : approvedSale("000321"))
        steps.push_back(step);
    session.library.scripts[2] = steps;
    // The wrapper takes over the client and writes the journal read below; calls made on the bare
    // client would leave no entries to check.
    JournaledClient client { session.client() };
    session.library.replies.clear();
    ASSERT_EQ(client.PayDebit(10), resultCode::success);

    // Four rows answer three questions: "73" is shorter than the minimum of 4, so the first
    // question comes back, still masked, and "739146" settles it.
    const struct {
        const char* typed;
        bool masked;
        int code;
    } answers[] = {
        { "73", true, resultCode::invalidRequest },
        { "739146", true, resultCode::success },
        { "86421357", true, resultCode::success },
        { "1234", false, resultCode::success },
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.typed);
        const IterationResponse asked = client.Iterate();
        ASSERT_TRUE(asked.parameter);
        EXPECT_EQ(asked.parameter->masked, answer.masked);
        EXPECT_EQ(client.SendParameter(answer.typed, answerAction::answered), answer.code);
    }
    ASSERT_TRUE(lastResponse(client).approved);
    std::vector<std::string> sent;
    for (const fake::Reply& reply : session.library.replies) {
        if (!reply.buffer.empty())
            sent.push_back(reply.buffer);
    }
    // "73" is missing because a refused answer stops at the client.
    EXPECT_EQ(sent, (std::vector<std::string> { "739146", "86421357", "1234" }));

    std::vector<std::string> masked;
    const std::string journal = session.installation.read("Logs/teftarvik_cliente.log");
    for (const std::string_view line : splitLines(journal)) {
        const nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.value("call", "") != "SendParameter")
            continue;
        const nlohmann::json& args = entry.at("args");
        // The journal also counts the refused answer, hence "2 masked" for "73". An entry without
        // a masked flag reads as not masked, so "1234" leaves just "4".
        masked.push_back(
            std::to_string(args.value("answerLength", 0)) + (args.value("masked", false) ? " masked" : ""));
    }
    EXPECT_EQ(masked, (std::vector<std::string> { "2 masked", "6 masked", "8 masked", "4" }));
    // Walks all folders below the base, so a secret left in the store or any other file fails the
    // test too, not only one in the journal. Reading in binary compares the bytes as they were
    // written.
    for (const auto& file : std::filesystem::recursive_directory_iterator(session.installation.base())) {
        if (!file.is_regular_file())
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        SCOPED_TRACE(file.path().string());
        EXPECT_EQ(bytes.find("739146"), std::string::npos);
        EXPECT_EQ(bytes.find("86421357"), std::string::npos);
    }
}

TEST(CliSiTefClient, CreditInstalmentsAreAnsweredFromTheCommand)
{
    // Of 26, 27 and 28, each restriction leaves out one: 26 at once, 27 by the store and 28 by the
    // issuer. A null in asked means that the client has no number of instalments to answer with.
    const struct {
        const char* name;
        CreditDetails details;
        const char* restrictions;
        const char* asked;
    } cases[] = {
        { "at once", { false, 1, 1 }, "[27;28];", nullptr },
        { "by the store", { true, 1, 3 }, "[26;28];", "3" },
        { "by the issuer", { true, 2, 6 }, "[26;27];", "6" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Session session;
        std::vector<fake::Step> steps = { ask(30, "Numero de parcelas", 505, 1, 2) };
        for (const fake::Step& step : approvedSale("1"))
            steps.push_back(step);
        session.library.scripts[3] = steps;
        auto client = session.client();
        ASSERT_EQ(client->PayCredit(150, entry.details), resultCode::success);
        EXPECT_EQ(session.library.starts.back().function, 3);
        EXPECT_EQ(session.library.starts.back().additional, entry.restrictions);
        const IterationResponse first = client->Iterate();
        if (!entry.asked) {
            // Nothing known: the operator is asked.
            ASSERT_TRUE(first.parameter);
            client->SendParameter("2", answerAction::answered);
            EXPECT_TRUE(lastResponse(*client).approved);
            // The replies were not cleared: index 0 belongs to the pending query, 1 to the first
            // call of the sale and 2 to the answer for the instalments.
            EXPECT_EQ(session.library.replies[2].buffer, "2");
            continue;
        }
        // The first Iterate already returns the approval, because the client answers field 505
        // from the details and the operator sees no question.
        EXPECT_TRUE(first.approved);
        EXPECT_EQ(session.library.replies[2].buffer, entry.asked);
    }
}

TEST(CliSiTefClient, ARefusalCarriesTheLibrarysTextOrOurs)
{
    // The same text is displayed before each result. For 5 it becomes the reason, while -5 and -6
    // have a fixed explanation that takes precedence over it.
    const struct {
        int result;
        const char* reason;
    } cases[] = {
        { 5, "CARTAO VENCIDO" },
        { -5, "Sem comunicação com o servidor do TEF." },
        { -6, "Operação cancelada pelo cliente no pinpad." },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.result);
        Session session;
        session.library.scripts[2] = { show(1, "CARTAO VENCIDO"), end(entry.result) };
        auto client = session.client();
        client->PayDebit(20);
        const IterationResponse refused = lastResponse(*client);
        ASSERT_TRUE(refused.refused);
        EXPECT_EQ(refused.kind, 2);
        EXPECT_EQ(refused.refused->code, entry.result);
        EXPECT_EQ(refused.refused->reason, entry.reason);
        // A refused sale is not kept, so there is nothing to confirm and the library gets no
        // finish.
        EXPECT_FALSE(loadCliSiTefStore().pending);
        EXPECT_EQ(client->ConfirmPayment(), resultCode::notFound);
        EXPECT_TRUE(session.library.finishes.empty());
    }
}

TEST(CliSiTefClient, AStartTheLibraryRefusesEndsAtTheFirstIterate)
{
    Session session;
    auto client = session.client();
    session.library.replies.clear();
    // Set only after client() has returned, so that the pending query starts normally and just the
    // sale is refused.
    session.library.startResult = -12;
    ASSERT_EQ(client->PayDebit(20), resultCode::success);
    const IterationResponse refused = client->Iterate();
    ASSERT_TRUE(refused.refused);
    EXPECT_EQ(refused.refused->code, -12);
    // The library refused the start, so it must not be asked to continue; the refusal comes from
    // the start's own result.
    EXPECT_EQ(session.library.replies.size(), 0u);
}

// The operator's cancel leaves a question unanswered, or an empty answer
// gives up a field that needs one: Continua = -1 goes until the library
// stops answering "go on".
TEST(CliSiTefClient, AnAbortRepeatsUntilTheLibraryStops)
{
    // The client is passed as a reference to its owning pointer so that the last case can destroy
    // it, as happens when the run ends.
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<CliSiTefClient>&)> leave;
    } cases[] = {
        { "empty answer",
            [](std::unique_ptr<CliSiTefClient>& client) {
                client->SendParameter(" ", answerAction::notAnswered);
                const IterationResponse ended = client->Iterate();
                ASSERT_TRUE(ended.refused);
                EXPECT_EQ(ended.refused->code, -2);
                EXPECT_EQ(ended.refused->reason, "Operação cancelada pelo operador.");
            } },
        { "cancel, then the next operation", [](std::unique_ptr<CliSiTefClient>& client) { client->PayDebit(1); } },
        { "cancel, then the run ends", [](std::unique_ptr<CliSiTefClient>& client) { client.reset(); } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Session session;
        // The library answers "go on" to three aborts before it stops.
        session.library.abortAnswers = 3;
        session.library.scripts[2] = { show(1, "INSIRA O CARTAO"), ask(30, "CPF", 1, 11, 11), end(0) };
        auto client = session.client();
        client->PayDebit(20);
        client->Iterate();
        // The first Iterate returned the display and this one the CPF question, so each case
        // leaves the sale with a question open.
        ASSERT_TRUE(client->Iterate().parameter);
        entry.leave(client);
        int aborts = 0;
        for (const fake::Reply& reply : session.library.replies)
            aborts += reply.proceed == -1 ? 1 : 0;
        // Three aborts answered with "go on" and the one that ends it make four. In the second
        // case the new sale has not been iterated yet and adds none.
        EXPECT_EQ(aborts, 4);
        EXPECT_TRUE(session.library.finishes.empty());
    }
}

TEST(CliSiTefClient, ConfirmAndUndoFinishWithTheKeptKey)
{
    const struct {
        const char* name;
        bool confirm;
    } cases[] = { { "confirm", true }, { "undo", false } };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Session session;
        session.library.scripts[2] = approvedSale("55");
        auto client = session.client();
        client->PayDebit(30);
        const std::string document = session.library.starts.back().document;
        ASSERT_TRUE(lastResponse(*client).approved);
        EXPECT_EQ(entry.confirm ? client->ConfirmPayment() : client->UndoPayment(), resultCode::success);
        ASSERT_EQ(session.library.finishes.size(), 1u);
        const fake::Finished& finished = session.library.finishes[0];
        EXPECT_EQ(finished.confirm, entry.confirm ? 1 : 0);
        EXPECT_EQ(finished.document, document);
        EXPECT_EQ(finished.date, "20270104");
        EXPECT_EQ(finished.time, "102030");
        const CliSiTefStore kept = loadCliSiTefStore();
        EXPECT_FALSE(kept.pending);
        // A confirmed sale stays in the store, where a later cancellation or reprint finds it by
        // its control; an undone one is dropped.
        EXPECT_EQ(kept.find(document) != nullptr, entry.confirm);
        // Settled once: nothing is left to settle.
        EXPECT_EQ(client->UndoPayment(), resultCode::notFound);
        EXPECT_EQ(session.library.finishes.size(), 1u);
    }
}

TEST(CliSiTefClient, AnApprovalWithoutReceiptsNeedsNoFinishing)
{
    Session session;
    // Neither 121 nor 122 is returned. With no receipt to print, the approval counts as settled at
    // once, so an undo reports alreadyConfirmed and does not reach the library.
    session.library.scripts[2] = { datum(134, "77"), end(0) };
    auto client = session.client();
    client->PayDebit(30);
    ASSERT_TRUE(lastResponse(*client).approved);
    EXPECT_EQ(client->UndoPayment(), resultCode::alreadyConfirmed);
    EXPECT_TRUE(session.library.finishes.empty());
}

TEST(CliSiTefClient, PendingsAreSettledAtTheFirstStartWithTheirOwnKeys)
{
    Session session;
    std::string confirmed;
    std::string unconfirmed;
    {
        // A run confirms one sale and ends after approving another.
        session.library.scripts[2] = approvedSale("1");
        // This client is destroyed at the end of the block with its second sale approved but not
        // settled, which leaves that sale in the store as pending.
        auto client = session.client();
        client->PayDebit(10);
        confirmed = lastResponse(*client).approved->control;
        client->ConfirmPayment();
        client->PayDebit(11);
        unconfirmed = lastResponse(*client).approved->control;
    }
    // Removes the finish of the first run's confirmation, so that the three counted below are
    // those of the new run.
    session.library.finishes.clear();
    // Each 160 begins a new entry of the list, and the 163 and 164 after it belong to that entry.
    // Only the first entry has a time.
    session.library.scripts[130] = {
        datum(210, "3"),
        datum(160, confirmed),
        datum(163, "20270104"),
        datum(164, "102030"),
        datum(160, unconfirmed),
        datum(163, "20270104"),
        datum(160, "9999"),
        datum(163, "20270103"),
        end(0),
    };
    const size_t startsBefore = session.library.starts.size();
    auto client = session.client();
    // The query itself is never finished.
    ASSERT_EQ(session.library.starts.size(), startsBefore + 1);
    const std::string queryDocument = session.library.starts.back().document;
    ASSERT_EQ(session.library.finishes.size(), 3u);
    // The store decides how each entry is finished: the sale it holds as confirmed is confirmed
    // again, and the unconfirmed one is undone. "9999", which it does not know, is undone too,
    // with the date from the list.
    EXPECT_EQ(session.library.finishes[0].confirm, 1);
    EXPECT_EQ(session.library.finishes[0].document, confirmed);
    EXPECT_EQ(session.library.finishes[1].confirm, 0);
    EXPECT_EQ(session.library.finishes[1].document, unconfirmed);
    EXPECT_EQ(session.library.finishes[2].confirm, 0);
    EXPECT_EQ(session.library.finishes[2].document, "9999");
    EXPECT_EQ(session.library.finishes[2].date, "20270103");
    for (const fake::Finished& finished : session.library.finishes)
        EXPECT_NE(finished.document, queryDocument);
    EXPECT_FALSE(loadCliSiTefStore().pending);
    // Once per run.
    client->Authenticate("", 7, "");
    EXPECT_EQ(session.library.finishes.size(), 3u);
}

TEST(CliSiTefClient, AKeptPendingTheListMissesIsFinishedWhileTheLibraryHoldsIt)
{
    const struct {
        const char* name;
        int count;
        size_t finishes;
    } cases[] = { { "held", 1, 1 }, { "unknown to the library", -13, 0 } };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Session session;
        std::string document;
        {
            session.library.scripts[2] = approvedSale("1");
            auto client = session.client();
            client->PayDebit(10);
            document = lastResponse(*client).approved->control;
        }
        // Function 130 has no script here, so the list names no sale and the client must ask about
        // its kept one by date and document. A count of 1 means the library still holds it; -13
        // means there is nothing to finish.
        session.library.pendingCounts[{ "20270104", document }] = entry.count;
        auto client = session.client();
        ASSERT_EQ(session.library.countsAsked.size(), 1u);
        EXPECT_EQ(session.library.countsAsked[0].first, "20270104");
        ASSERT_EQ(session.library.finishes.size(), entry.finishes);
        if (entry.finishes) {
            EXPECT_EQ(session.library.finishes[0].confirm, 0);
        }
        // The kept sale is cleared in both cases, so a sale unknown to the library is not asked
        // about again at each start.
        EXPECT_FALSE(loadCliSiTefStore().pending);
    }
}

TEST(CliSiTefClient, CancellationAndReprintsNameTheKeptSale)
{
    Session session;
    // The 133 given here, "654321", is what later answers the "Documento" question of the reprint.
    session.library.scripts[2]
        = { datum(105, "20270104102035"), datum(133, "654321"), datum(121, "C\n"), datum(122, "L\n"), end(0) };
    session.library.scripts[200] = { ask(30, "Data", 515, 8, 8), ask(30, "Documento", 516, 1, 12),
        ask(34, "Valor", 146), datum(121, "CANC C\n"), datum(122, "CANC L\n"), end(0) };
    session.library.scripts[113] = { ask(30, "Data", 515, 8, 8), ask(30, "Documento", 516, 1, 12), datum(121, "C\n"),
        datum(122, "L\n"), end(0) };
    auto client = session.client();
    client->PayDebit(12.34);
    const std::string control = lastResponse(*client).approved->control;
    client->ConfirmPayment();

    session.library.replies.clear();
    // The zeros in front show that a padded control still finds its sale. The 2 asks for the
    // customer's copy only, so the establishment's receipt comes back empty although the library
    // returned both.
    ASSERT_EQ(client->ReprintByControl("000000000" + control, 2), resultCode::success);
    EXPECT_EQ(session.library.starts.back().function, 113);
    const IterationResponse reprint = lastResponse(*client);
    ASSERT_TRUE(reprint.approved);
    EXPECT_EQ(reprint.approved->customerReceipt, "C\n");
    EXPECT_TRUE(reprint.approved->establishmentReceipt.empty());
    EXPECT_EQ(client->ConfirmPayment(), resultCode::success);
    EXPECT_TRUE(session.library.finishes.size() == 1) << "a reprint is not finished";
    // Index 0 is the first call. The date 20270104 is answered with the day first, as "04012027".
    EXPECT_EQ(session.library.replies[1].buffer, "04012027");
    EXPECT_EQ(session.library.replies[2].buffer, "654321");

    session.library.replies.clear();
    ASSERT_EQ(client->CancelPayment("", control), resultCode::success);
    EXPECT_EQ(session.library.starts.back().function, 200);
    const IterationResponse cancelled = lastResponse(*client);
    ASSERT_TRUE(cancelled.approved);
    // The approval reports the control of the sale that was cancelled, while the finish checked
    // below must carry the document of the cancellation's own start.
    EXPECT_EQ(cancelled.approved->control, control);
    EXPECT_EQ(cancelled.approved->customerReceipt, "CANC C\n");
    // The third question asks for the amount, answered from the kept sale: 12.34 as "12,34".
    EXPECT_EQ(session.library.replies[3].buffer, "12,34");
    EXPECT_EQ(client->ConfirmPayment(), resultCode::success);
    ASSERT_EQ(session.library.finishes.size(), 2u);
    EXPECT_EQ(session.library.finishes[1].document, session.library.starts.back().document);

    EXPECT_EQ(client->ReprintByControl("424242", 1), resultCode::notFound);
}

TEST(CliSiTefClient, WhatTheLibraryLacksIsRefusedClearly)
{
    Session session;
    auto client = session.client();
    for (const int kind : { pinpadKind::cpf, pinpadKind::phone, pinpadKind::password })
        EXPECT_THROW(client->RequestPinpadInfo({ kind }), PaymentError);
    EXPECT_THROW(client->Recharge({}), PaymentError);
    // A separate client is needed because session.client() has already authenticated its own. The
    // missing Authenticate is reported as a result code, not as an exception like the unsupported
    // operations above.
    CliSiTefClient unauthenticated(settings(), session.library.opener());
    EXPECT_EQ(unauthenticated.PayDebit(10), resultCode::notAuthenticated);
}

} // namespace
} // namespace payment
