/*
 * Runs sales, confirmations and undos through TefDialClient while FakeManager polls the request
 * folder, removes each request it takes and lets a callback write the answer files. One test
 * varies the answers to a sale; the others save a TefDialStore first, as a run that died would
 * have left it, and only then start the client. Results are judged by the order of the operations
 * the manager took and by what the store still holds as pending.
 */
#include "payment/paymentClient.h"
#include "payment/tefdial/tefDialClient.h"
#include "payment/tefdial/tefDialStore.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

// The TEF Dial client in process, against a manager played by a thread on a
// folder pair of a throw-away installation. The manager writes its answers
// as raw protocol lines, with none of the client's code.

namespace payment {
namespace {

using namespace std::chrono_literals;

// The first line starting with the name and " = " wins: "012-000 = 777\r" gives "777".
// std::getline removes only the LF, so the CR is cut here. A missing field and an empty one both
// give an empty string.
std::string fieldOf(const std::string& bytes, const std::string& name)
{
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + " = ", 0) == 0) {
            std::string value = line.substr(name.size() + 3);
            if (!value.empty() && value.back() == '\r')
                value.pop_back();
            return value;
        }
    }
    return {};
}

// Besides requests read from the folder, tests build these by hand, with empty bytes, to form an
// answer to a request this manager never took.
struct Taken {
    std::string operation;
    std::string identification;
    std::string bytes;
};

// Echoes the request's own identification unless another is given, which makes the acknowledgement
// belong to a different request.
std::string acknowledgement(const Taken& request, const std::string& identification = {})
{
    return "000-000 = " + request.operation
        + "\r\n001-000 = " + (identification.empty() ? request.identification : identification) + "\r\n999-999 = 0\r\n";
}

// An approval of a sale with one receipt line for both copies; without its
// closing line when cut short.
std::string approval(const Taken& request, const std::string& nsu, const std::string& more = {}, bool closed = true)
{
    // One NSU marks all the fields of an approval: "222" gives AUT222 and FIN222. Extra lines go
    // in before the closing one, so they still belong to the message.
    return "000-000 = " + request.operation + "\r\n001-000 = " + request.identification
        + "\r\n009-000 = 0\r\n010-000 = REDE\r\n012-000 = " + nsu + "\r\n013-000 = AUT" + nsu + "\r\n027-000 = FIN"
        + nsu + "\r\n028-000 = 1\r\n029-001 = \"COMPROVANTE " + nsu + "\"\r\n" + more
        + (closed ? "999-999 = 0\r\n" : "");
}

// The callback runs on the manager's own thread, so whatever it captures by reference has to
// outlive this object. The mutex guards the two collections that both threads touch; the folders
// and the callback stay unchanged after construction.
class FakeManager {
public:
    using Answer = std::function<void(FakeManager&, const Taken&)>;

    FakeManager(std::string requestFolder, std::string responseFolder, Answer answer)
        : requestFolder_(std::move(requestFolder))
        , responseFolder_(std::move(responseFolder))
        , answer_(std::move(answer))
    {
        // Both folders exist before the thread starts, so neither the client nor the first answer
        // meets a missing one.
        std::filesystem::create_directories(requestFolder_);
        std::filesystem::create_directories(responseFolder_);
        thread_ = std::thread([this] { run(); });
    }

    ~FakeManager()
    {
        // The flag is read once per turn of the loop, so a callback under way finishes first.
        // Without the join, destroying a running std::thread would end the program.
        stop_ = true;
        thread_.join();
    }

    // Requests of these identifications stay where they are, untaken.
    void leaveUntaken(const std::string& identification)
    {
        // Has to be called before the request file appears; otherwise the polling thread may take
        // it first.
        const std::lock_guard lock(mutex_);
        untaken_.insert(identification);
    }

    // Handed over whole, by a rename, as a manager should.
    void handOver(const std::string& name, const std::string& bytes) const
    {
        // Source and target share a folder, so the rename moves nothing between disks, and it
        // replaces an older answer of the same name.
        writeInPlace("answer.tmp", bytes);
        std::filesystem::rename(responseFolder_ + "/answer.tmp", responseFolder_ + "/" + name);
    }

    // The target is open under its final name while it is written, so a reader can meet it half
    // done. Binary mode keeps CR LF as given on Windows too.
    void writeInPlace(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(responseFolder_ + "/" + name, std::ios::binary) << bytes;
    }

    // Looks up to 1000 times, 5 ms apart, so it gives up after five seconds or a little more. The
    // last check decides the result, not the count of looks.
    bool waitUntilGone(const std::string& name) const
    {
        for (int look = 0; look < 1000 && std::filesystem::exists(responseFolder_ + "/" + name); ++look)
            std::this_thread::sleep_for(5ms);
        return !std::filesystem::exists(responseFolder_ + "/" + name);
    }

    std::vector<std::string> operations() const
    {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const Taken& request : taken_)
            names.push_back(request.operation);
        return names;
    }

    // A copy, since the thread may append to the list while the caller reads it.
    std::vector<Taken> taken() const
    {
        const std::lock_guard lock(mutex_);
        return taken_;
    }

private:
    // Takes a request by reading it, removing the file and recording it, in that order. A failure
    // at one of these steps records nothing, and the next turn starts again from the file.
    void run()
    {
        const std::string request = requestFolder_ + "/IntPos.001";
        while (!stop_) {
            std::this_thread::sleep_for(2ms);
            if (!std::filesystem::exists(request))
                continue;
            // On Windows a request the client holds (taking it back) can be
            // neither opened nor removed: the manager looks again, as at a
            // locked file.
            std::ifstream file(request, std::ios::binary);
            if (!file)
                continue;
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            file.close();
            const Taken taken { fieldOf(bytes, "000-000"), fieldOf(bytes, "001-000"), bytes };
            {
                const std::lock_guard lock(mutex_);
                if (untaken_.count(taken.identification))
                    continue;
                // Nor can it be removed then: it stays the client's.
                std::error_code held;
                // False covers both an error and a file already gone, which the client may have
                // taken back. The error_code form matters here: an exception leaving this thread
                // would end the program.
                if (!std::filesystem::remove(request, held))
                    continue;
                taken_.push_back(taken);
            }
            // Called with the mutex released, as the callback may wait for the client or call a
            // method that locks it. The request is recorded before it is answered, so a client
            // that has seen its answer finds the operation already in the list.
            answer_(*this, taken);
        }
    }

    std::string requestFolder_;
    std::string responseFolder_;
    Answer answer_;
    mutable std::mutex mutex_;
    std::vector<Taken> taken_;
    std::set<std::string> untaken_;
    // Atomic because the destructor sets it from another thread without the mutex.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// Acknowledges everything, and approves sales and cancellations with the NSU
// of its count of requests.
void approveEverything(FakeManager& manager, const Taken& request)
{
    // Requests other than CRT and CNC, such as ATV or NCN, get the acknowledgement alone. The NSU
    // is a 5 and the first character of the identification: 702 gives 57.
    manager.handOver("IntPos.Sts", acknowledgement(request));
    if (request.operation == "CRT" || request.operation == "CNC")
        manager.handOver("IntPos.001", approval(request, "5" + request.identification.substr(0, 1)));
}

// Holds either the response that ended the transaction or, with no response, the text of what went
// wrong.
struct Outcome {
    std::optional<IterationResponse> response;
    std::string failure;
};

// Calls Iterate until a response ends the transaction, and turns a PaymentError into text so that
// a table of cases can compare it. The 20 s limit is checked between calls only; a call that
// blocks isn't interrupted.
Outcome iterateToTheEnd(PaymentClient& client)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            const IterationResponse response = client.Iterate();
            if (endsTransaction(response.kind))
                return { response, {} };
        } catch (const PaymentError& failure) {
            return { std::nullopt, failure.what() };
        }
    }
    return { std::nullopt, "no end in 20 s" };
}

// Settings not named here keep their defaults. The folders lie inside the installation, so each
// test has a pair of its own.
TefDialSettings settingsIn(const TestInstallation& installation)
{
    TefDialSettings settings;
    settings.requestFolder = installation.path("REQ");
    settings.responseFolder = installation.path("RESP");
    settings.cardTypeField = "731-000";
    settings.financingField = "732-000";
    settings.installmentsField = "018-000";
    settings.brandField = "040-000";
    settings.confirmationField = "729-000";
    return settings;
}

// Cases differ only in how the CRT is answered; the manager acknowledges the other operations at
// once. The list of operations shows how each sale was settled: CNF after a confirmation, NCN
// after an undo, neither when no approval came.
TEST(TefDialClientRun, AnswersOfOtherRequestsAndHalfAnswersAreNotTakenForTheSale)
{
    struct Case {
        const char* name;
        // Runs on the manager's thread. A failed ASSERT inside leaves only this callback, and the
        // sale then goes on without its answer.
        FakeManager::Answer sale;
        // The NSU of the approval, or a part of the failure's text.
        const char* nsu;
        const char* failure;
        std::vector<std::string> operations;
    };
    // Each case fills either nsu or failure, and the null one picks the branch below. The stale
    // answer has to be gone before the right one follows, or the rename would replace it unseen.
    // The half answer lacks only its 999-999 line and stays for 600 ms, long enough for the client
    // to meet it. Where file names are case-sensitive, INTPOS.STS is found only by a search that
    // ignores case. The 743-000 value is in cents: 400 of the 1000 asked are missing.
    const Case cases[] = {
        { "a stale response of an earlier request is removed",
            [](FakeManager& manager, const Taken& request) {
                manager.handOver("IntPos.Sts", acknowledgement(request));
                manager.handOver("IntPos.001", approval({ "CRT", "1", {} }, "111"));
                ASSERT_TRUE(manager.waitUntilGone("IntPos.001"));
                manager.handOver("IntPos.001", approval(request, "222"));
            },
            "222", nullptr, { "ATV", "CRT", "CNF" } },
        { "a response still being written is read again until whole",
            [](FakeManager& manager, const Taken& request) {
                manager.handOver("IntPos.Sts", acknowledgement(request));
                manager.writeInPlace("IntPos.001", approval(request, "333", {}, false));
                std::this_thread::sleep_for(600ms);
                manager.writeInPlace("IntPos.001", approval(request, "333"));
            },
            "333", nullptr, { "ATV", "CRT", "CNF" } },
        { "the answer's file names in another letter case",
            [](FakeManager& manager, const Taken& request) {
                manager.handOver("INTPOS.STS", acknowledgement(request));
                manager.handOver("intpos.001", approval(request, "444"));
            },
            "444", nullptr, { "ATV", "CRT", "CNF" } },
        { "an acknowledgement of another request fails the sale",
            [](FakeManager& manager, const Taken& request) {
                manager.handOver("IntPos.Sts", acknowledgement(request, "1"));
            },
            nullptr, "não é da requisição enviada", { "ATV", "CRT" } },
        { "an approval for less than asked is undone",
            [](FakeManager& manager, const Taken& request) {
                manager.handOver("IntPos.Sts", acknowledgement(request));
                manager.handOver("IntPos.001", approval(request, "555", "743-000 = 400\r\n"));
            },
            nullptr, "aprovou só uma parte do valor (faltam R$ 4,00 de R$ 10,00); a transação foi desfeita",
            { "ATV", "CRT", "NCN" } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TestInstallation installation;
        const TefDialSettings folders = settingsIn(installation);
        FakeManager manager(
            folders.requestFolder, folders.responseFolder, [&](FakeManager& self, const Taken& request) {
                if (request.operation == "CRT")
                    entry.sale(self, request);
                else
                    self.handOver("IntPos.Sts", acknowledgement(request));
            });
        // Built after the manager and so destroyed before it, which keeps the manager answering
        // for as long as the client exists.
        TefDialClient client(folders);
        ASSERT_EQ(client.Authenticate("", 1, ""), resultCode::success);
        ASSERT_EQ(client.PayDebit(10.0), resultCode::success);
        const Outcome outcome = iterateToTheEnd(client);
        if (entry.nsu) {
            ASSERT_TRUE(outcome.response && outcome.response->approved) << outcome.failure;
            EXPECT_EQ(outcome.response->approved->nsu, entry.nsu);
            EXPECT_EQ(client.ConfirmPayment(), resultCode::success);
        } else {
            // A failed sale may end in a refusal or in an exception; the text is taken from
            // whichever came.
            const std::string failure
                = outcome.response && outcome.response->refused ? outcome.response->refused->reason : outcome.failure;
            EXPECT_NE(failure.find(entry.failure), std::string::npos) << failure;
        }
        EXPECT_EQ(manager.operations(), entry.operations);
        EXPECT_FALSE(loadTefDialStore().pending) << "nothing is left to settle";
    }
}

TEST(TefDialClientRun, ApprovalLeftUnsettledIsUndoneBeforeTheNextSale)
{
    TestInstallation installation;
    const TefDialSettings folders = settingsIn(installation);
    // Saved before the client exists: an approved sale of R$ 10,00 that was neither confirmed nor
    // undone.
    TefDialStore left;
    left.sequence = 500;
    TefDialPending pending;
    pending.operation = "CRT";
    pending.network = "REDE";
    pending.nsu = "777";
    pending.finalisation = "FIN777";
    pending.sale.control = "499";
    pending.sale.cents = 1000;
    left.pending = pending;
    saveTefDialStore(left);

    FakeManager manager(folders.requestFolder, folders.responseFolder, approveEverything);
    TefDialClient client(folders);
    ASSERT_EQ(client.Authenticate("", 1, ""), resultCode::success);
    ASSERT_EQ(client.PayDebit(25.0), resultCode::success);
    const Outcome outcome = iterateToTheEnd(client);
    ASSERT_TRUE(outcome.response && outcome.response->approved) << outcome.failure;

    const std::vector<Taken> taken = manager.taken();
    // Guards the indexes below, and shows that the NCN went out between the start and the new CRT.
    // That undo has to carry the NSU and finalisation of the old sale, which only the store still
    // knew.
    ASSERT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "NCN", "CRT" }));
    EXPECT_EQ(fieldOf(taken[1].bytes, "012-000"), "777");
    EXPECT_EQ(fieldOf(taken[1].bytes, "027-000"), "FIN777");
    // The new sale is approved but not confirmed here, so it takes the place of the old one as
    // pending.
    EXPECT_EQ(loadTefDialStore().pending->sale.control, taken[2].identification) << "only the new sale waits";
}

TEST(TefDialClientRun, ResponseTheDeadRunAwaitedIsKeptToBeUndone)
{
    TestInstallation installation;
    const TefDialSettings folders = settingsIn(installation);
    TefDialStore left;
    left.sequence = 600;
    // The dead run had sent request 600 for 1500 cents and saved no answer to it.
    left.awaited = TefDialAwaited { "600", "CRT", 1500, {} };
    saveTefDialStore(left);
    // Created here because the manager, which otherwise makes the folders, starts only after the
    // answer is in place.
    std::filesystem::create_directories(folders.responseFolder);
    std::ofstream(folders.responseFolder + "/IntPos.001", std::ios::binary) << approval({ "CRT", "600", {} }, "888");

    FakeManager manager(folders.requestFolder, folders.responseFolder, approveEverything);
    TefDialClient client(folders);
    ASSERT_EQ(client.Authenticate("", 1, ""), resultCode::success);

    // Read straight after Authenticate, so the start alone has turned the awaited request into a
    // pending sale. The approval carries no amount; the 1500 cents come from the store.
    const TefDialStore kept = loadTefDialStore();
    EXPECT_FALSE(kept.awaited);
    ASSERT_TRUE(kept.pending);
    EXPECT_EQ(kept.pending->sale.control, "600");
    EXPECT_EQ(kept.pending->sale.cents, 1500);
    EXPECT_EQ(kept.pending->nsu, "888");
    EXPECT_FALSE(std::filesystem::exists(folders.responseFolder + "/IntPos.001"));

    EXPECT_EQ(client.UndoPayment(), resultCode::success);
    EXPECT_EQ(manager.operations(), (std::vector<std::string> { "ATV", "NCN" }));
    EXPECT_FALSE(loadTefDialStore().pending);
}

// The store says that undo 701 was handed over, but not whether the manager took it. The client
// has to learn that from the folders, since the request may be acknowledged, still lying there or
// just being read.
TEST(TefDialClientRun, UndoOfADeadRunCountsOnlyWhenTheManagerTookIt)
{
    struct Case {
        const char* name;
        bool taken;
        // The manager read it just as the next start began, and acknowledges
        // it a moment later.
        bool readAsTheStartBegins;
        std::vector<std::string> operations;
    };
    const Case cases[] = {
        { "acknowledged: the manager undid it, nothing is sent again", true, false, { "ATV" } },
        { "still in the manager's folder: taken back and sent anew", false, false, { "ATV", "NCN" } },
        { "read by the manager as the start begins: acknowledged late, not sent again", false, true, { "ATV" } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TestInstallation installation;
        const TefDialSettings folders = settingsIn(installation);
        TefDialStore left;
        left.sequence = 701;
        TefDialPending pending;
        pending.stage = TefDialStage::Undoing;
        pending.operation = "CRT";
        pending.nsu = "999";
        pending.sale.control = "700";
        pending.settlingIdentification = "701";
        pending.settlingHandedOver = true;
        left.pending = pending;
        saveTefDialStore(left);

        FakeManager manager(folders.requestFolder, folders.responseFolder, approveEverything);
        const Taken undo { "NCN", "701", {} };
        if (entry.taken) {
            manager.handOver("IntPos.Sts", acknowledgement(undo));
        } else {
            // Set before the file is written, so the manager leaves 701 alone. The NCN expected in
            // the second case must therefore bear a new identification, or it would stay untaken
            // as well.
            manager.leaveUntaken("701");
            std::ofstream(folders.requestFolder + "/IntPos.001", std::ios::binary)
                << "000-000 = NCN\r\n001-000 = 701\r\n999-999 = 0\r\n";
        }
        std::thread lateManager;
        // This thread plays the manager for 701 without recording it, so the expected list holds
        // ATV alone; an NCN there would mean the undo was sent twice.
        if (entry.readAsTheStartBegins) {
            lateManager = std::thread([&] {
                std::this_thread::sleep_for(300ms);
                // On Windows the client may hold it for a moment: the
                // manager tries again, as at any locked file.
                std::error_code held;
                for (int attempt = 0; attempt < 200; ++attempt) {
                    // Stops when the file was removed or was already gone, and tries again only on
                    // an error, for about a second at 200 attempts.
                    if (std::filesystem::remove(folders.requestFolder + "/IntPos.001", held) || !held)
                        break;
                    std::this_thread::sleep_for(5ms);
                }
                manager.handOver("IntPos.Sts", acknowledgement(undo));
            });
        }
        TefDialClient client(folders);
        EXPECT_EQ(client.Authenticate("", 1, ""), resultCode::success);
        EXPECT_EQ(client.UndoPayment(), resultCode::success);
        // Joined before the end of the turn, as the thread uses the manager, the folders and the
        // undo by reference.
        if (lateManager.joinable())
            lateManager.join();
        EXPECT_EQ(manager.operations(), entry.operations);
        EXPECT_FALSE(loadTefDialStore().pending);
    }
}

} // namespace
} // namespace payment
