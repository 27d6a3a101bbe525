/*
 * Moves the TEF Dial client's state between a TefDialStore in memory and one JSON file in the
 * configuration folder. Loading rebuilds the whole store, and saving writes the whole store again;
 * find and keep touch memory only, so a change lasts beyond the run once saveTefDialStore has been
 * called. The helpers for a single sale serve both the list of sales and the sale inside the
 * pending transaction. The key names written by one side must match those read by the other.
 */
#include "payment/tefdial/tefDialStore.h"

#include "framework/enumNames.h"
#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"
#include "payment/responseJson.h"

#include <algorithm>

namespace payment {
namespace {

std::string storePath()
{
    // The name is appended with no separator, so the folder's path has to end with one.
    return file_configfolder() + std::string(tefDialStoreFileName);
}

// The names follow the order of TefDialStage: Approved is "aprovada", Confirming "confirmando",
// Undoing "desfazendo". They are what the file holds, so renaming one would make a pending
// transaction saved earlier load as damaged.
constexpr auto stageNames = enumNamesInOrder<TefDialStage>({ "aprovada", "confirmando", "desfazendo" });

// A field added here must be added to saleFromJson too, or it is lost at the next load and save.
Json toJson(const TefDialSale& sale)
{
    return Json {
        { "controle", sale.control },
        { "centavos", sale.cents },
        { "rede", sale.network },
        { "nsu", sale.nsu },
        { "autorizacao", sale.authorization },
        { "bandeira", sale.brand },
        { "data", sale.date },
        { "hora", sale.time },
        { "viaCliente", sale.customerReceipt },
        { "viaEstabelecimento", sale.shopReceipt },
        { "cancelada", sale.cancelled },
        { "cancelamentoViaCliente", sale.cancellationCustomerReceipt },
        { "cancelamentoViaEstabelecimento", sale.cancellationShopReceipt },
    };
}

std::string text(const Json& json, const char* name)
{
    return storeText(json, name);
}

// A copy of a receipt; a store written before the copies were kept apart
// has the one text the manager gave for both.
std::string copy(const Json& json, const char* name, const char* bothCopies)
{
    // Presence decides, not content: a copy stored as empty stays empty and does not fall back to
    // the older text.
    return json.contains(name) ? text(json, name) : text(json, bothCopies);
}

TefDialSale saleFromJson(const Json& json)
{
    TefDialSale sale;
    sale.control = text(json, "controle");
    sale.cents = storeInteger(json, "centavos");
    sale.network = text(json, "rede");
    sale.nsu = text(json, "nsu");
    sale.authorization = text(json, "autorizacao");
    sale.brand = text(json, "bandeira");
    sale.date = text(json, "data");
    sale.time = text(json, "hora");
    sale.customerReceipt = copy(json, "viaCliente", "comprovante");
    sale.shopReceipt = copy(json, "viaEstabelecimento", "comprovante");
    sale.cancelled = storeFlag(json, "cancelada");
    sale.cancellationCustomerReceipt = copy(json, "cancelamentoViaCliente", "comprovanteCancelamento");
    sale.cancellationShopReceipt = copy(json, "cancelamentoViaEstabelecimento", "comprovanteCancelamento");
    return sale;
}

// Also handed to readJsonStore as a function, so that problems found there and those found here
// are worded alike.
std::string damagedMessage(const std::string& problem)
{
    return "O arquivo \"" + std::string(tefDialStoreFileName) + "\" do cliente TEF Discado está danificado (" + problem
        + "); corrija-o ou apague-o.";
}

[[noreturn]] void damaged(const std::string& problem)
{
    throw PaymentError(damagedMessage(problem));
}

} // namespace

// The pointer leads into the sales vector: it can be written through, but does not survive a keep
// that adds a sale, which may move or erase elements.
TefDialSale* TefDialStore::find(std::string_view control)
{
    const auto found = std::find_if(
        sales.begin(), sales.end(), [&](const TefDialSale& sale) { return sameControl(sale.control, control); });
    return found == sales.end() ? nullptr : &*found;
}

void TefDialStore::keep(const TefDialSale& sale)
{
    // A sale already known is overwritten where it stands, so updating it, for instance as
    // cancelled, does not make it the newest.
    if (TefDialSale* stored = find(sale.control)) {
        *stored = sale;
        return;
    }
    sales.push_back(sale);
    // New sales go to the back, so the front holds the oldest: with 201 sales, 201 - 200 = 1 is
    // erased. Loading applies no cap, so a file with 250 sales is cut by 51 when the next new one
    // is added.
    if (sales.size() > tefDialSaleCap)
        sales.erase(sales.begin(), sales.begin() + static_cast<std::ptrdiff_t>(sales.size() - tefDialSaleCap));
}

TefDialStore loadTefDialStore()
{
    const std::optional<Json> read = readJsonStore(storePath(), damagedMessage);
    TefDialStore store;
    if (!read)
        return store;
    const Json& root = *read;
    store.sequence = storeInteger(root, "sequencia");
    // A missing key, or one that holds something other than an object, means that no response is
    // awaited.
    if (const auto awaited = root.find("aguardando"); awaited != root.end() && awaited->is_object()) {
        const Json& json = *awaited;
        store.awaited = TefDialAwaited { text(json, "identificacao"), text(json, "operacao"),
            storeInteger(json, "centavos"), text(json, "vendaCancelada") };
    }
    if (const auto pending = root.find("pendente"); pending != root.end() && pending->is_object()) {
        const Json& json = *pending;
        TefDialPending transaction;
        // An approval in a stage this program does not know cannot be
        // settled safely: the file is damaged.
        const std::optional<TefDialStage> stage = enumValueOf(stageNames, text(json, "etapa"));
        if (!stage)
            damaged("etapa desconhecida");
        transaction.stage = *stage;
        transaction.operation = text(json, "operacao");
        transaction.network = text(json, "rede");
        transaction.nsu = text(json, "nsu");
        transaction.finalisation = text(json, "finalizacao");
        transaction.settlingIdentification = text(json, "identificacaoFinal");
        transaction.settlingHandedOver = storeFlag(json, "finalEntregue");
        transaction.sale = saleFromJson(storeObject(json, "venda"));
        // Set only after every part has been read, as an unknown stage throws before this point.
        store.pending = transaction;
    }
    store.heldConfirmed = text(root, "confirmadaPeloGerenciador");
    for (const Json& sale : storeArray(root, "vendas"))
        store.sales.push_back(saleFromJson(sale));
    return store;
}

void saveTefDialStore(const TefDialStore& store)
{
    Json root = Json::object();
    root["sequencia"] = store.sequence;
    // The optional parts are written only when present; a missing key is how loading knows that
    // there is none.
    if (store.awaited) {
        root["aguardando"]
            = Json { { "identificacao", store.awaited->identification }, { "operacao", store.awaited->operation },
                  { "centavos", store.awaited->cents }, { "vendaCancelada", store.awaited->cancelledControl } };
    }
    if (store.pending) {
        const TefDialPending& pending = *store.pending;
        root["pendente"] = Json {
            { "etapa", std::string(enumNameOf(stageNames, pending.stage).value()) },
            { "operacao", pending.operation },
            { "rede", pending.network },
            { "nsu", pending.nsu },
            { "finalizacao", pending.finalisation },
            { "identificacaoFinal", pending.settlingIdentification },
            { "finalEntregue", pending.settlingHandedOver },
            { "venda", toJson(pending.sale) },
        };
    }
    if (!store.heldConfirmed.empty())
        root["confirmadaPeloGerenciador"] = store.heldConfirmed;
    // The array keeps the vector's order, oldest first, on which keep relies after a load when it
    // drops sales from the front.
    Json sales = Json::array();
    for (const TefDialSale& sale : store.sales)
        sales.push_back(toJson(sale));
    root["vendas"] = std::move(sales);
    // The document is complete before the file is touched, so a failure while building it leaves
    // the earlier file as it was.
    replaceJsonStore(storePath(), root);
}

} // namespace payment
