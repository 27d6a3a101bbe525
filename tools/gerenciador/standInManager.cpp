#include "standInManager.h"

#include "framework/fileIo.h"
#include "framework/textCodec.h"
#include "payment/paymentText.h"
#include "payment/tefDialFolders.h"
#include "platform/createdFiles.h"
#include "platform/fileAppend.h"
#include "platform/handedFile.h"
#include "platform/lcl/qtText.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace standin {
namespace {

using payment::tefdial::findFile;
using payment::tefdial::Message;

// Often enough that a request is taken at once; well below what a point of
// sale waits for an acknowledgement.
constexpr int pollMilliseconds = 100;

std::string inFolder(const std::string& folder, const char* name)
{
    return pathText(fsPath(folder) / fsPath(name));
}

bool answersWithResponse(const std::string& operation)
{
    return operation == "CRT" || operation == "CNC" || operation == "ADM";
}

// The window a real manager shows the cashier while it talks to the card:
// Enter goes on as the card holder would, Escape gives up.
class CashierWindow : public QWidget {
public:
    CashierWindow(const std::string& operation, std::int64_t cents, std::function<void(bool)> done)
        : done_(std::move(done))
    {
        setWindowTitle(QStringLiteral("Gerenciador de Pagamento (simulado)"));
        auto* layout = new QVBoxLayout(this);
        const QString amount = QString::number(static_cast<double>(cents) / 100.0, 'f', 2);
        layout->addWidget(
            new QLabel(toQString(operation == "CNC" ? "CANCELAMENTO" : "VENDA") + QStringLiteral(" R$ ") + amount
                + QStringLiteral("\n\nInsira ou passe o cartão.\n") + QStringLiteral("Enter aprova, Esc desiste.")));
        resize(420, 200);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
            const bool agrees = event->key() != Qt::Key_Escape;
            hide();
            if (done_)
                std::exchange(done_, nullptr)(agrees);
            deleteLater();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void(bool)> done_;
};

std::string amountText(const std::string& cents)
{
    bool ok = false;
    const qint64 value = toQString(cents).toLongLong(&ok);
    return ok ? toStdString(
               QString::number(static_cast<double>(value) / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')))
              : cents;
}

} // namespace

StandInManager::StandInManager(
    std::string requestFolder, std::string responseFolder, Script script, std::string registerPath)
    : requestFolder_(std::move(requestFolder))
    , responseFolder_(std::move(responseFolder))
    , script_(std::move(script))
    , registerPath_(std::move(registerPath))
    , nsu_(QDateTime::currentSecsSinceEpoch() % 100000 * 10)
{
    platform::createFolders(requestFolder_);
    platform::createFolders(responseFolder_);
    poll_.setInterval(pollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &StandInManager::poll);
    poll_.start();
}

void StandInManager::poll()
{
    if (busy_)
        return;
    const std::optional<std::string> path = findFile(requestFolder_, "IntPos.001");
    if (!path)
        return;
    const platform::HandedFile file = platform::readHandedFile(*path);
    if (file.outcome != platform::HandedRead::Read)
        return;
    std::error_code ignored;
    std::filesystem::remove(fsPath(*path), ignored);
    const Message request = payment::tefdial::parseMessage(file.bytes);
    record(request);
    take(request);
}

void StandInManager::record(const Message& request) const
{
    if (registerPath_.empty())
        return;
    QJsonObject fields;
    for (const auto& [name, value] : request.fields())
        fields.insert(toQString(name), toQString(value));
    platform::appendLine(registerPath_, QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString());
}

ScriptedAnswer StandInManager::nextAnswer(const std::string& operation)
{
    const auto list = script_.answers.find(operation);
    if (list == script_.answers.end() || list->second.empty())
        return {};
    ScriptedAnswer answer = list->second.front();
    list->second.erase(list->second.begin());
    return answer;
}

std::string StandInManager::identificationFor(const Message& request, const ScriptedAnswer& answer) const
{
    return answer.identification.empty() ? request.identification() : answer.identification;
}

void StandInManager::take(const Message& request)
{
    const std::string operation = toStdString(toQString(request.operation()).toUpper());
    const ScriptedAnswer answer = nextAnswer(operation);
    if (!answer.acknowledge)
        return;
    busy_ = true;
    QTimer::singleShot(answer.acknowledgeAfter, this, [this, request, answer, operation] {
        acknowledge(request, answer);
        if (!answersWithResponse(operation) || !answer.respond) {
            busy_ = false;
            return;
        }
        if (answer.waitForCashier)
            askCashier(request, answer);
        else
            QTimer::singleShot(answer.respondAfter, this, [this, request, answer] { respond(request, answer, true); });
    });
}

void StandInManager::acknowledge(const Message& request, const ScriptedAnswer& answer)
{
    Message acknowledgement(request.operation(), identificationFor(request, answer));
    write("IntPos.Sts", acknowledgement.bytes(), 0);
}

void StandInManager::askCashier(const Message& request, const ScriptedAnswer& answer)
{
    bool ok = false;
    const std::int64_t cents = toQString(request.value("003-000")).toLongLong(&ok);
    auto* window = new CashierWindow(request.operation(), ok ? cents : 0,
        [this, request, answer](bool agrees) { respond(request, answer, agrees); });
    cashierWindow_ = window;
    window->show();
    window->activateWindow();
}

Message StandInManager::responseTo(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    Message response(request.operation(), identificationFor(request, answer));
    const bool approved = cashierAgrees && answer.status == "0";
    const bool cancellation = payment::asciiLower(request.operation()) == "cnc";
    response.set("002-000", request.value("002-000"));
    response.set("003-000", request.value("003-000"));
    response.set("009-000", cashierAgrees ? answer.status : "5");
    if (approved) {
        const QDateTime now = QDateTime::currentDateTime();
        const std::string nsu = std::to_string(++nsu_);
        response.set("010-000", "REDE TESTE");
        response.set("011-000", cancellation ? "CANCELAMENTO" : "VENDA");
        response.set("012-000", nsu);
        response.set("013-000", std::to_string(100000 + nsu_ % 900000));
        response.set("022-000", toStdString(now.toString(QStringLiteral("ddMMyyyy"))));
        response.set("023-000", toStdString(now.toString(QStringLiteral("HHmmss"))));
        response.set("027-000", "FIN" + nsu);
        std::vector<std::string> receipt = answer.receipt;
        if (!answer.receiptGiven) {
            receipt = { cancellation ? "COMPROVANTE DE CANCELAMENTO" : "COMPROVANTE DE VENDA", "GERENCIADOR SIMULADO",
                "VALOR: R$ " + amountText(request.value("003-000")), "NSU: " + nsu, "TRANSACAO DE TESTE - SEM VALOR" };
        }
        response.set("028-000", std::to_string(receipt.size()));
        for (size_t line = 0; line < receipt.size(); ++line) {
            // Room for any count, so that the name is never cut short.
            char name[32];
            std::snprintf(name, sizeof name, "029-%03zu", line + 1);
            response.set(name, "\"" + receipt[line] + "\"");
        }
    }
    const std::string text = !cashierAgrees ? "OPERACAO CANCELADA PELO CLIENTE"
        : !answer.text.empty()              ? answer.text
        : approved                          ? ""
                                            : "TRANSACAO NEGADA";
    if (!text.empty())
        response.set("030-000", text);
    for (const auto& [name, value] : answer.fields)
        response.set(name, value);
    return response;
}

void StandInManager::respond(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    if (answer.earlierResponse) {
        // What a manager left of an earlier request: the point of sale must
        // take it for what it is and remove it.
        Message earlier = responseTo(request, answer, true);
        bool ok = false;
        const qint64 previous = toQString(request.identification()).toLongLong(&ok);
        earlier.set("001-000", std::to_string(ok && previous > 1 ? previous - 1 : 999));
        write("IntPos.001", earlier.bytes(), 0);
        ScriptedAnswer rest = answer;
        rest.earlierResponse = false;
        QTimer::singleShot(
            pollMilliseconds, this, [this, request, rest, cashierAgrees] { awaitTaken(request, rest, cashierAgrees); });
        return;
    }
    std::string bytes = responseTo(request, answer, cashierAgrees).bytes();
    if (answer.textInWindows1252 && !answer.text.empty()) {
        // The protocol wants ASCII; some managers write their letters in
        // Windows-1252 all the same.
        const std::string ascii = "030-000 = " + payment::tefdial::protocolText(answer.text) + "\r\n";
        if (const size_t at = bytes.find(ascii); at != std::string::npos)
            bytes.replace(at, ascii.size(), "030-000 = " + cp1252::fromUtf8(answer.text) + "\r\n");
    }
    write("IntPos.001", bytes, answer.lockFor);
    busy_ = false;
}

void StandInManager::awaitTaken(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    if (findFile(responseFolder_, "IntPos.001")) {
        QTimer::singleShot(pollMilliseconds, this,
            [this, request, answer, cashierAgrees] { awaitTaken(request, answer, cashierAgrees); });
        return;
    }
    respond(request, answer, cashierAgrees);
}

void StandInManager::write(const char* name, const std::string& bytes, int lockFor)
{
    const std::string path = inFolder(responseFolder_, name);
    const std::string temporary = inFolder(responseFolder_, "IntPos.tmp");
    if (lockFor <= 0) {
        platform::handOverFile(temporary, path, bytes);
        return;
    }
    // Held from before it is in place, as a writer still busy with it
    // would: the point of sale must try again.
    const std::string held = inFolder(responseFolder_, "IntPos.lck");
    platform::handOverFile(temporary, held, bytes);
    auto lock = std::make_shared<platform::HeldFile>(held);
    std::filesystem::rename(fsPath(held), fsPath(path));
    QTimer::singleShot(lockFor, this, [lock] {});
}

} // namespace standin
