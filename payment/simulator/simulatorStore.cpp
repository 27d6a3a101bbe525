/*
 * Turns the simulator's store into one JSON document and back, and guards the steps of changing
 * it. A change runs through updateSimulatorStoreWith: take the lock, load, let the caller's
 * function edit the loaded store, compare, and write the whole document again if something
 * differs. Reading is lenient with single values, which fall back to defaults, but not with a
 * damaged file.
 */
#include "payment/simulator/simulatorStore.h"

#include "framework/enumNames.h"
#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"
#include "payment/responseJson.h"
#include "platform/fileLock.h"

#include <algorithm>

namespace payment {

namespace {

std::string storePath()
{
    return file_configfolder() + std::string(simulatorStoreFileName);
}

// Names and enumerators pair up by position: "debito" is Debit because both come second.
// Reordering either one alone would give the transactions already saved another kind.
constexpr auto kindNames = enumNamesInOrder<TransactionKind>({ "credito", "debito", "crediario", "recarga" });
constexpr auto statusNames = enumNamesInOrder<TransactionStatus>({ "pendente", "confirmada", "desfeita", "cancelada" });

// A value the table does not name is written as its first member, and a
// name it does not know is read as that member: the file is the
// simulator's own, and a hand edit must not stop the program.
template <typename Enum, std::size_t Count>
std::string nameOf(Enum value, const std::array<EnumName<Enum>, Count>& names)
{
    return std::string(enumNameOf(names, value).value_or(names.front().name));
}

template <typename Enum, std::size_t Count>
Enum valueOf(const std::string& name, const std::array<EnumName<Enum>, Count>& names)
{
    return enumValueOf(names, name).value_or(names.front().value);
}

Json toJson(const StoredTransaction& transaction)
{
    // Each inner pair begins with a string, which is what makes nlohmann build an object from the
    // outer list; one entry of another shape would turn the whole into an array.
    return Json {
        { "controle", transaction.control },
        { "tipo", nameOf(transaction.kind, kindNames) },
        { "situacao", nameOf(transaction.status, statusNames) },
        { "valor", transaction.amount },
        { "parcelas", transaction.installments },
        { "titulo", transaction.title },
        { "datahora", transaction.dateTime },
        { "autorizacao", transaction.authorization },
        { "nsu", transaction.nsu },
        { "nsuNumero", transaction.nsuNumber },
        { "bandeira", transaction.brand },
        { "codigoBandeira", transaction.brandCode },
        { "adquirente", transaction.acquirer },
        { "cartao", transaction.cardEnding },
        { "viaEstabelecimento", transaction.establishmentReceipt },
        { "viaCliente", transaction.customerReceipt },
        { "cancelamentoViaEstabelecimento", transaction.cancellationEstablishmentReceipt },
        { "cancelamentoViaCliente", transaction.cancellationCustomerReceipt },
        { "cancelamentoAutorizacao", transaction.cancellationAuthorization },
        { "cancelamentoNsu", transaction.cancellationNsu },
        { "cancelamentoNsuNumero", transaction.cancellationNsuNumber },
    };
}

// Reads back what toJson writes, under the same names. A field handled in only one of the two does
// not survive a save and a load.
StoredTransaction fromJson(const Json& json)
{
    const auto text = [&](const char* name) { return storeText(json, name); };
    StoredTransaction transaction;
    transaction.control = text("controle");
    transaction.kind = valueOf<TransactionKind>(text("tipo"), kindNames);
    transaction.status = valueOf<TransactionStatus>(text("situacao"), statusNames);
    transaction.amount = storeNumber(json, "valor");
    transaction.installments = storeInt(json, "parcelas", 1);
    transaction.title = text("titulo");
    transaction.dateTime = text("datahora");
    transaction.authorization = text("autorizacao");
    transaction.nsu = text("nsu");
    transaction.nsuNumber = storeInteger(json, "nsuNumero");
    transaction.brand = text("bandeira");
    transaction.brandCode = storeInt(json, "codigoBandeira");
    transaction.acquirer = text("adquirente");
    transaction.cardEnding = text("cartao");
    transaction.establishmentReceipt = text("viaEstabelecimento");
    transaction.customerReceipt = text("viaCliente");
    transaction.cancellationEstablishmentReceipt = text("cancelamentoViaEstabelecimento");
    transaction.cancellationCustomerReceipt = text("cancelamentoViaCliente");
    transaction.cancellationAuthorization = text("cancelamentoAutorizacao");
    transaction.cancellationNsu = text("cancelamentoNsu");
    transaction.cancellationNsuNumber = storeInteger(json, "cancelamentoNsuNumero");
    return transaction;
}

// Trims and writes its own copy. It replaces everything, so calling it without the lock could wipe
// out what another run saved since the load.
void saveSimulatorStore(SimulatorStore store)
{
    // The front is taken to hold the oldest. With 203 stored, the end minus 200 is the fourth, and
    // the first three go. Without the size test, a shorter list would put that position before its
    // beginning.
    if (store.transactions.size() > storedTransactionCap) {
        store.transactions.erase(
            store.transactions.begin(), store.transactions.end() - static_cast<std::ptrdiff_t>(storedTransactionCap));
    }
    Json transactions = Json::array();
    for (const StoredTransaction& transaction : store.transactions)
        transactions.push_back(toJson(transaction));
    Json root = Json::object();
    root["sequencia"] = store.sequence;
    root["ultimo"] = store.lastControl;
    root["transacoes"] = std::move(transactions);
    if (store.pending) {
        root["pendente"] = { { "controle", store.pending->control },
            { "operacao", store.pending->cancellation ? "cancelamento" : "pagamento" } };
    }
    replaceJsonStore(storePath(), root);
}

} // namespace

// The pointer leads into the vector, so adding or removing transactions can invalidate it. If two
// transactions match, the first one is given.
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
    // 0 gives 1 and 41 gives 42; sequenceWrap itself and anything negative give 1. The number
    // lasts only if the store is saved afterwards.
    sequence = sequence >= 0 && sequence < sequenceWrap ? sequence + 1 : 1;
    return sequence;
}

SimulatorStore loadSimulatorStore()
{
    const std::string path = storePath();
    const std::optional<Json> read = readJsonStore(path, [&](const std::string&) {
        return "O arquivo do simulador \"" + path
            + "\" está danificado; apague-o para o simulador recomeçar sem transações.";
    });
    SimulatorStore store;
    if (!read)
        return store;

    const Json& root = *read;
    store.sequence = storeInteger(root, "sequencia");
    store.lastControl = storeText(root, "ultimo");
    // A pendente that is not an object counts as none. An operacao other than "cancelamento" reads
    // as a payment.
    if (const auto pending = root.find("pendente"); pending != root.end() && pending->is_object()) {
        store.pending
            = PendingApproval { storeText(*pending, "controle"), storeText(*pending, "operacao") == "cancelamento" };
    }
    // Entries that are not objects are skipped, and the next save drops them from the file.
    for (const Json& transaction : storeArray(root, "transacoes")) {
        if (transaction.is_object())
            store.transactions.push_back(fromJson(transaction));
    }
    return store;
}

void updateSimulatorStoreWith(const std::function<void(SimulatorStore&)>& change)
{
    // A separate file, because the store itself is replaced by a rename and a
    // lock on it would stay with the old file.
    const platform::FileLock lock
        = platform::FileLock::lockFile(file_configfolder() + std::string(simulatorStoreLockFileName));
    // Read only now that the lock is held: a store loaded earlier could miss another run's save
    // and then overwrite it.
    SimulatorStore store = loadSimulatorStore();
    const SimulatorStore loaded = store;
    // An exception from here passes over the save, so a half-made change never reaches the file.
    change(store);
    // The whole store is compared, so a change that only looks something up causes no write. The
    // lock object lives until the function ends and covers the save.
    if (store != loaded)
        saveSimulatorStore(std::move(store));
}

} // namespace payment
