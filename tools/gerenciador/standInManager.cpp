#include "standInManager.h"

#include "managerFiles.h"
#include "managerResponse.h"
#include "payment/jsonText.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace standin {
namespace {

// Often enough that a request is taken at once; well below what a point of
// sale waits for an acknowledgement.
constexpr int pollMilliseconds = 100;

constexpr const char* requestName = "IntPos.001";
constexpr const char* acknowledgementName = "IntPos.Sts";
constexpr const char* responseName = "IntPos.001";

std::string upperCase(std::string text)
{
    for (char& character : text) {
        if (character >= 'a' && character <= 'z')
            character = static_cast<char>(character - 'a' + 'A');
    }
    return text;
}

// The name of an answer's file as the script spells it: managers spell
// them as they like.
std::string spelled(const char* name, const ScriptedAnswer& answer)
{
    std::string text = name;
    if (answer.spelling == "upper")
        return upperCase(text);
    if (answer.spelling == "lower") {
        for (char& character : text) {
            if (character >= 'A' && character <= 'Z')
                character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return text;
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
            new QLabel((upperCase(operation) == "CNC" ? QStringLiteral("CANCELAMENTO") : QStringLiteral("VENDA"))
                + QStringLiteral(" R$ ") + amount + QStringLiteral("\n\nInsira ou passe o cartão.\n")
                + QStringLiteral("Enter aprova, Esc desiste.")));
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

} // namespace

StandInManager::StandInManager(
    std::string requestFolder, std::string responseFolder, Script script, std::string registerPath)
    : requestFolder_(std::move(requestFolder))
    , responseFolder_(std::move(responseFolder))
    , script_(std::move(script))
    , registerPath_(std::move(registerPath))
    // A new run does not repeat the NSUs of the last one.
    , sequence_(QDateTime::currentSecsSinceEpoch() % 100000 * 10)
{
    makeFolders(requestFolder_);
    makeFolders(responseFolder_);
    poll_.setInterval(pollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &StandInManager::poll);
    poll_.start();
}

void StandInManager::guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "teftarvik_gerenciador: %s\n", failure.what());
        busy_ = false;
    }
}

void StandInManager::poll()
{
    if (busy_)
        return;
    guarded([this] {
        const std::optional<std::string> path = findEntry(requestFolder_, requestName);
        if (!path)
            return;
        // Still held by its writer: it is read at the next look.
        const HandedFile file = readHanded(*path);
        if (file.state != HandedState::Read)
            return;
        removeFile(*path);
        const ReadRequest read = readRequest(file.bytes);
        record(read.message, read.fault);
        if (!read.fault.empty()) {
            std::fprintf(
                stderr, "teftarvik_gerenciador: requisição fora do protocolo, sem resposta: %s\n", read.fault.c_str());
            return;
        }
        take(read.message);
    });
}

void StandInManager::record(const Message& request, const std::string& fault) const
{
    if (registerPath_.empty())
        return;
    payment::Json fields = payment::Json::object();
    for (const Message::Field& field : request.fields())
        fields[field.name] = field.value;
    // Not a field name, so that no request field can hide it.
    if (!fault.empty())
        fields["falha"] = fault;
    appendLine(registerPath_, payment::compactJson(fields));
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

void StandInManager::take(const Message& request)
{
    const std::string operation = upperCase(request.operation());
    const ScriptedAnswer answer = nextAnswer(operation);
    if (!answer.acknowledge) {
        if (answersWithResponse(operation) && answer.respond && answer.respondAfter > 0) {
            busy_ = true;
            QTimer::singleShot(answer.respondAfter, this,
                [this, request, answer] { guarded([&] { respond(request, answer, true); }); });
        }
        return;
    }
    busy_ = true;
    QTimer::singleShot(answer.acknowledgeAfter, this, [this, request, answer, operation] {
        guarded([&] {
            acknowledge(request, answer);
            if (!answersWithResponse(operation) || !answer.respond) {
                busy_ = false;
                return;
            }
            if (answer.waitForCashier)
                askCashier(request, answer);
            else
                QTimer::singleShot(answer.respondAfter, this,
                    [this, request, answer] { guarded([&] { respond(request, answer, true); }); });
        });
    });
}

void StandInManager::acknowledge(const Message& request, const ScriptedAnswer& answer)
{
    const Message acknowledgement(
        request.operation(), answer.identification.empty() ? request.identification() : answer.identification);
    handOver(responseFolder_, spelled(acknowledgementName, answer), acknowledgement.bytes());
}

void StandInManager::askCashier(const Message& request, const ScriptedAnswer& answer)
{
    bool ok = false;
    const std::int64_t cents = QString::fromStdString(request.value("003-000")).toLongLong(&ok);
    auto* window = new CashierWindow(request.operation(), ok ? cents : 0,
        [this, request, answer](bool agrees) { guarded([&] { respond(request, answer, agrees); }); });
    cashierWindow_ = window;
    window->show();
    window->activateWindow();
}

Message StandInManager::response(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    const QDateTime now = QDateTime::currentDateTime();
    const Approval approval { ++sequence_, now.toString(QStringLiteral("ddMMyyyy")).toStdString(),
        now.toString(QStringLiteral("HHmmss")).toStdString() };
    return responseTo(request, answer, cashierAgrees, approval);
}

void StandInManager::respond(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    if (answer.earlierResponse) {
        // What a manager left of an earlier request: the point of sale must
        // take it for what it is and remove it.
        Message earlier = response(request, answer, true);
        bool ok = false;
        const qint64 previous = QString::fromStdString(request.identification()).toLongLong(&ok);
        earlier.set("001-000", std::to_string(ok && previous > 1 ? previous - 1 : 999));
        // Its own NSU, so that a point of sale that took it shows it.
        earlier.set("012-000", "9" + earlier.value("012-000"));
        handOver(responseFolder_, spelled(responseName, answer), earlier.bytes());
        ScriptedAnswer rest = answer;
        rest.earlierResponse = false;
        QTimer::singleShot(
            pollMilliseconds, this, [this, request, rest, cashierAgrees] { awaitTaken(request, rest, cashierAgrees); });
        return;
    }
    writeResponse(response(request, answer, cashierAgrees), answer);
}

void StandInManager::awaitTaken(const Message& request, const ScriptedAnswer& answer, bool cashierAgrees)
{
    guarded([&] {
        if (findEntry(responseFolder_, responseName)) {
            QTimer::singleShot(pollMilliseconds, this,
                [this, request, answer, cashierAgrees] { awaitTaken(request, answer, cashierAgrees); });
            return;
        }
        respond(request, answer, cashierAgrees);
    });
}

void StandInManager::writeResponse(const Message& response, const ScriptedAnswer& answer)
{
    if (answer.writeInPlace) {
        // About half of the lines now, never the closing one, so that the
        // point of sale finds an answer still being written.
        const std::vector<std::string> lines = response.lines();
        const size_t firstCount = std::min(lines.size() / 2, response.fields().size());
        std::string first;
        std::string rest;
        for (size_t index = 0; index < lines.size(); ++index)
            (index < firstCount ? first : rest) += lines[index];
        auto file = std::make_shared<InPlaceFile>(responseFolder_, spelled(responseName, answer), first);
        QTimer::singleShot(*answer.writeInPlace, this, [this, file, rest] {
            guarded([&] {
                file->finish(rest);
                busy_ = false;
            });
        });
        return;
    }
    if (answer.lockFor > 0) {
        // Held from before it is in place, as a writer still busy with it
        // would: the point of sale must try again. The lock goes with the
        // last copy of the file, when the timer has run.
        auto held = std::make_shared<OpenFile>(
            handOverLocked(responseFolder_, spelled(responseName, answer), response.bytes()));
        QTimer::singleShot(answer.lockFor, this, [held] {});
    } else {
        handOver(responseFolder_, spelled(responseName, answer), response.bytes());
    }
    busy_ = false;
}

} // namespace standin
