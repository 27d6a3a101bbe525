// The terminal's TEF Dial client in process against the stand-in manager's
// program on a folder pair: the two sides share no protocol code, and each
// writes and reads its files the system's own way (on Windows its sharing
// rules, on POSIX advisory locks).

#include "managerProcess.h"
#include "payment/paymentClient.h"
#include "payment/tefdial/tefDialClient.h"
#include "payment/tefdial/tefDialStore.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

namespace payment {
namespace {

using namespace std::chrono_literals;

// How the manager puts its response in place.
struct Delivery {
    const char* name;
    const char* script;
    // How long the response takes to be whole once the sale is taken.
    std::chrono::milliseconds wholeAfter;
};

void PrintTo(const Delivery& delivery, std::ostream* out)
{
    *out << delivery.name;
}

class TefDialWithStandInManager : public ::testing::TestWithParam<Delivery> {
protected:
    void start(const std::string& script)
    {
        folder.write("gerenciador.json", script);
        manager.emplace(standInManagerProgram(),
            std::vector<std::string> { settings().requestFolder, settings().responseFolder,
                folder.path("gerenciador.json"), folder.path("requisicoes.log") },
            folder.path("saida.txt"));
        // It says so once it watches its folders.
        for (auto until = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < until && !folder.read("saida.txt").ends_with("\n");)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(folder.read("saida.txt").ends_with("\n")) << "the manager did not start";
    }

    TefDialSettings settings() const
    {
        TefDialSettings settings;
        settings.requestFolder = folder.path("TEF_DIAL/REQ");
        settings.responseFolder = folder.path("TEF_DIAL/RESP");
        settings.cardTypeField = "731-000";
        settings.financingField = "732-000";
        settings.installmentsField = "018-000";
        settings.brandField = "040-000";
        settings.confirmationField = "729-000";
        return settings;
    }

    // The manager's register: the requests it took, one JSON object a line.
    std::vector<std::string> registered() const
    {
        std::vector<std::string> lines;
        const std::string bytes = folder.exists("requisicoes.log") ? folder.read("requisicoes.log") : "";
        for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }

    TestInstallation folder;
    std::optional<ManagerProcess> manager;
};

struct Outcome {
    std::optional<ApprovedResponse> approved;
    std::string failure;
};

Outcome iterateToTheEnd(PaymentClient& client)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            const IterationResponse response = client.Iterate();
            if (!endsTransaction(response.kind))
                continue;
            if (response.approved)
                return { response.approved, {} };
            return { std::nullopt, response.refused ? response.refused->reason : "ended without an answer" };
        } catch (const PaymentError& failure) {
            return { std::nullopt, failure.what() };
        }
    }
    return { std::nullopt, "no end in 30 s" };
}

bool holds(const std::string& line, const std::string& field, const std::string& value)
{
    return line.find("\"" + field + "\":\"" + value + "\"") != std::string::npos;
}

// However the manager puts its response in place, the client takes it only
// whole, and the sale it approves is the one confirmed.
TEST_P(TefDialWithStandInManager, AnApprovedSaleIsTakenWholeAndConfirmed)
{
    start(GetParam().script);
    TefDialClient client(settings());
    ASSERT_EQ(client.Authenticate("", 1, ""), resultCode::success);
    const auto sold = std::chrono::steady_clock::now();
    ASSERT_EQ(client.PayCredit(12.34, {}), resultCode::success);
    const Outcome outcome = iterateToTheEnd(client);
    ASSERT_TRUE(outcome.approved) << outcome.failure;
    EXPECT_GE(std::chrono::steady_clock::now() - sold, GetParam().wholeAfter * 2 / 3) << "not taken early";
    EXPECT_FALSE(outcome.approved->nsu.empty());
    EXPECT_NE(outcome.approved->customerReceipt.find("VIA: CLIENTE"), std::string::npos)
        << outcome.approved->customerReceipt;
    EXPECT_NE(outcome.approved->establishmentReceipt.find("VIA: ESTABELECIMENTO"), std::string::npos)
        << outcome.approved->establishmentReceipt;
    ASSERT_EQ(client.ConfirmPayment(), resultCode::success);

    const std::vector<std::string> lines = registered();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_TRUE(holds(lines[0], "000-000", "ATV")) << lines[0];
    EXPECT_TRUE(holds(lines[1], "000-000", "CRT") && holds(lines[1], "003-000", "1234")) << lines[1];
    EXPECT_TRUE(holds(lines[2], "000-000", "CNF") && holds(lines[2], "012-000", outcome.approved->nsu)) << lines[2];
    EXPECT_FALSE(loadTefDialStore().pending) << "nothing is left to settle";
}

INSTANTIATE_TEST_SUITE_P(Deliveries, TefDialWithStandInManager,
    ::testing::Values(Delivery { "HandedOverByARename", "{}", 0ms },
        // The first half lacks the closing line; on Windows the file is also
        // open for writing until the rest is in.
        Delivery { "WrittenInPlaceInTwoParts", R"({ "CRT": [ { "writeInPlace": 1500 } ] })", 1500ms },
        Delivery { "HeldByTheManagerForAWhile", R"({ "CRT": [ { "lockFor": 1500 } ] })", 1500ms }),
    [](const ::testing::TestParamInfo<Delivery>& delivery) { return std::string(delivery.param.name); });

} // namespace
} // namespace payment
