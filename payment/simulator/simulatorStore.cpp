#include "payment/simulator/simulatorStore.h"

#include "framework/enumNames.h"
#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"
#include "payment/responseJson.h"
#include "platform/fileLock.h"
#include "platform/qtText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace payment {

namespace {

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

std::string storePath()
{
    return file_configfolder() + std::string(simulatorStoreFileName);
}

constexpr auto kindNames
    = enumNamesInOrder<TransactionKind>({ "credito", "debito", "crediario", "recarga" });
constexpr auto statusNames
    = enumNamesInOrder<TransactionStatus>({ "pendente", "confirmada", "desfeita", "cancelada" });

// A value the table does not name is written as its first member, and a
// name it does not know is read as that member: the file is the
// simulator's own, and a hand edit must not stop the program.
template <typename Enum, std::size_t Count>
QLatin1String nameOf(Enum value, const std::array<EnumName<Enum>, Count>& names)
{
    const std::string_view name = enumNameOf(names, value).value_or(names.front().name);
    return QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

template <typename Enum, std::size_t Count>
Enum valueOf(const QString& name, const std::array<EnumName<Enum>, Count>& names)
{
    return enumValueOf(names, toStdString(name)).value_or(names.front().value);
}

QJsonObject toJson(const StoredTransaction& transaction)
{
    return {
        { field("controle"), toQString(transaction.control) },
        { field("tipo"), nameOf(transaction.kind, kindNames) },
        { field("situacao"), nameOf(transaction.status, statusNames) },
        { field("valor"), transaction.amount },
        { field("parcelas"), transaction.installments },
        { field("titulo"), toQString(transaction.title) },
        { field("datahora"), toQString(transaction.dateTime) },
        { field("autorizacao"), toQString(transaction.authorization) },
        { field("nsu"), toQString(transaction.nsu) },
        { field("nsuNumero"), static_cast<qint64>(transaction.nsuNumber) },
        { field("bandeira"), toQString(transaction.brand) },
        { field("codigoBandeira"), transaction.brandCode },
        { field("adquirente"), toQString(transaction.acquirer) },
        { field("cartao"), toQString(transaction.cardEnding) },
        { field("viaEstabelecimento"), toQString(transaction.establishmentReceipt) },
        { field("viaCliente"), toQString(transaction.customerReceipt) },
        { field("cancelamentoViaEstabelecimento"), toQString(transaction.cancellationEstablishmentReceipt) },
        { field("cancelamentoViaCliente"), toQString(transaction.cancellationCustomerReceipt) },
        { field("cancelamentoAutorizacao"), toQString(transaction.cancellationAuthorization) },
        { field("cancelamentoNsu"), toQString(transaction.cancellationNsu) },
        { field("cancelamentoNsuNumero"), static_cast<qint64>(transaction.cancellationNsuNumber) },
    };
}

StoredTransaction fromJson(const QJsonObject& json)
{
    const auto text = [&](const char* name) { return toStdString(json.value(field(name)).toString()); };
    StoredTransaction transaction;
    transaction.control = text("controle");
    transaction.kind = valueOf<TransactionKind>(json.value(field("tipo")).toString(), kindNames);
    transaction.status = valueOf<TransactionStatus>(json.value(field("situacao")).toString(), statusNames);
    transaction.amount = json.value(field("valor")).toDouble();
    transaction.installments = json.value(field("parcelas")).toInt(1);
    transaction.title = text("titulo");
    transaction.dateTime = text("datahora");
    transaction.authorization = text("autorizacao");
    transaction.nsu = text("nsu");
    transaction.nsuNumber = json.value(field("nsuNumero")).toInteger();
    transaction.brand = text("bandeira");
    transaction.brandCode = json.value(field("codigoBandeira")).toInt();
    transaction.acquirer = text("adquirente");
    transaction.cardEnding = text("cartao");
    transaction.establishmentReceipt = text("viaEstabelecimento");
    transaction.customerReceipt = text("viaCliente");
    transaction.cancellationEstablishmentReceipt = text("cancelamentoViaEstabelecimento");
    transaction.cancellationCustomerReceipt = text("cancelamentoViaCliente");
    transaction.cancellationAuthorization = text("cancelamentoAutorizacao");
    transaction.cancellationNsu = text("cancelamentoNsu");
    transaction.cancellationNsuNumber = json.value(field("cancelamentoNsuNumero")).toInteger();
    return transaction;
}

void saveSimulatorStore(SimulatorStore store)
{
    if (store.transactions.size() > storedTransactionCap) {
        store.transactions.erase(
            store.transactions.begin(), store.transactions.end() - static_cast<std::ptrdiff_t>(storedTransactionCap));
    }
    QJsonArray transactions;
    for (const StoredTransaction& transaction : store.transactions)
        transactions.append(toJson(transaction));
    QJsonObject root {
        { field("sequencia"), static_cast<qint64>(store.sequence) },
        { field("ultimo"), toQString(store.lastControl) },
        { field("transacoes"), transactions },
    };
    if (store.pending) {
        root.insert(field("pendente"),
            QJsonObject { { field("controle"), toQString(store.pending->control) },
                { field("operacao"), store.pending->cancellation ? field("cancelamento") : field("pagamento") } });
    }
    replaceJsonStore(storePath(), root);
}

} // namespace

StoredTransaction* SimulatorStore::find(std::string_view control)
{
    if (controlDigits(control).empty())
        return nullptr;
    const auto found = std::find_if(transactions.begin(), transactions.end(),
        [&](const StoredTransaction& transaction) { return sameControl(transaction.control, control); });
    return found == transactions.end() ? nullptr : &*found;
}

std::int64_t SimulatorStore::advanceSequence()
{
    sequence = sequence >= 0 && sequence < sequenceWrap ? sequence + 1 : 1;
    return sequence;
}

SimulatorStore loadSimulatorStore()
{
    const std::string path = storePath();
    const std::optional<QJsonObject> read = readJsonStore(path, [&](const std::string&) {
        return "O arquivo do simulador \"" + path
            + "\" está danificado; apague-o para o simulador recomeçar sem transações.";
    });
    SimulatorStore store;
    if (!read)
        return store;

    const QJsonObject& root = *read;
    store.sequence = root.value(field("sequencia")).toInteger();
    store.lastControl = toStdString(root.value(field("ultimo")).toString());
    if (const QJsonValue pending = root.value(field("pendente")); pending.isObject()) {
        const QJsonObject json = pending.toObject();
        store.pending = PendingApproval { toStdString(json.value(field("controle")).toString()),
            json.value(field("operacao")).toString() == QLatin1String("cancelamento") };
    }
    for (const QJsonValue transaction : root.value(field("transacoes")).toArray()) {
        if (transaction.isObject())
            store.transactions.push_back(fromJson(transaction.toObject()));
    }
    return store;
}

void updateSimulatorStoreWith(const std::function<void(SimulatorStore&)>& change)
{
    // A separate file, because the store itself is replaced by a rename and a
    // lock on it would stay with the old file.
    const platform::FileLock lock
        = platform::FileLock::lockFile(file_configfolder() + std::string(simulatorStoreLockFileName));
    SimulatorStore store = loadSimulatorStore();
    const SimulatorStore loaded = store;
    change(store);
    if (store != loaded)
        saveSimulatorStore(std::move(store));
}

} // namespace payment
