/*
 * Turns the client's store into JSON and back, and searches and trims its list of settled sales.
 * Loading reads the whole file into a CliSiTefStore; callers change that copy, and nothing reaches
 * the disk until saveCliSiTefStore replaces the file. toJson and saleFromJson serve both the
 * pending sale and the settled ones, so their key names must stay in step with each other and with
 * files already saved.
 */
#include "payment/clisitef/cliSiTefStore.h"

#include "framework/enumNames.h"
#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"

#include <algorithm>

namespace payment {
namespace {

std::string storePath()
{
    return file_configfolder() + std::string(cliSiTefStoreFileName);
}

// Listed in the order of the enumerators, so "confirmando" stands for Confirming. These words are
// what the file holds: renaming one makes a saved pending sale fail to load.
constexpr auto stageNames = enumNamesInOrder<CliSiTefStage>({ "aprovada", "confirmando", "desfazendo" });

std::string text(const Json& json, const char* name)
{
    return storeText(json, name);
}

Json toJson(const CliSiTefSale& sale)
{
    return Json {
        { "documento", sale.key.document },
        { "data", sale.key.date },
        { "hora", sale.key.time },
        { "centavos", sale.cents },
        { "funcao", sale.function },
        { "nsuSitef", sale.siTefNsu },
        { "nsuHost", sale.hostNsu },
        { "autorizacao", sale.authorization },
        { "bandeira", sale.brand },
        { "instituicao", sale.institution },
        { "dataHora", sale.dateTime },
        { "viaCliente", sale.customerReceipt },
        { "viaEstabelecimento", sale.shopReceipt },
    };
}

CliSiTefSale saleFromJson(const Json& json)
{
    CliSiTefSale sale;
    sale.key = { text(json, "documento"), text(json, "data"), text(json, "hora") };
    sale.cents = storeInteger(json, "centavos");
    sale.function = storeInt(json, "funcao");
    sale.siTefNsu = text(json, "nsuSitef");
    sale.hostNsu = text(json, "nsuHost");
    sale.authorization = text(json, "autorizacao");
    sale.brand = text(json, "bandeira");
    sale.institution = text(json, "instituicao");
    sale.dateTime = text(json, "dataHora");
    sale.customerReceipt = text(json, "viaCliente");
    sale.shopReceipt = text(json, "viaEstabelecimento");
    return sale;
}

// Serves both readJsonStore, which takes it as a callback, and the check of the stage below.
std::string damagedMessage(const std::string& problem)
{
    return "O arquivo \"" + std::string(cliSiTefStoreFileName) + "\" do cliente TEF está danificado (" + problem
        + "); corrija-o ou apague-o.";
}

} // namespace

// The pointer leads into the sales vector, so a later keep can invalidate it. The search runs from
// the front, so the oldest of several matches wins.
const CliSiTefSale* CliSiTefStore::find(std::string_view control) const
{
    const auto found = std::find_if(
        sales.begin(), sales.end(), [&](const CliSiTefSale& sale) { return sameControl(sale.key.document, control); });
    return found == sales.end() ? nullptr : &*found;
}

// The date must match exactly, while the document is compared as in find; the time plays no part.
const CliSiTefSale* CliSiTefStore::findKey(std::string_view document, std::string_view date) const
{
    const auto found = std::find_if(sales.begin(), sales.end(),
        [&](const CliSiTefSale& sale) { return sameControl(sale.key.document, document) && sale.key.date == date; });
    return found == sales.end() ? nullptr : &*found;
}

void CliSiTefStore::keep(const CliSiTefSale& sale)
{
    // Newest last, so trimming from the front drops the oldest. With 200 sales kept, the next
    // makes 201 and one goes; a file that brought in 205 would lose six at the next keep.
    sales.push_back(sale);
    if (sales.size() > cliSiTefSaleCap)
        sales.erase(sales.begin(), sales.begin() + static_cast<std::ptrdiff_t>(sales.size() - cliSiTefSaleCap));
}

CliSiTefStore loadCliSiTefStore()
{
    const std::optional<Json> read = readJsonStore(storePath(), damagedMessage);
    CliSiTefStore store;
    if (!read)
        return store;
    const Json& root = *read;
    store.sequence = storeInteger(root, "sequencia");
    // No "pendente" object means that nothing awaits settlement, which is how saving writes an
    // empty pending.
    if (const auto pending = root.find("pendente"); pending != root.end() && pending->is_object()) {
        const Json& json = *pending;
        const std::optional<CliSiTefStage> stage = enumValueOf(stageNames, text(json, "etapa"));
        // A stage this program does not know cannot be settled safely.
        if (!stage)
            throw PaymentError(damagedMessage("etapa desconhecida"));
        store.pending = CliSiTefPending { *stage, saleFromJson(storeObject(json, "venda")) };
    }
    for (const Json& sale : storeArray(root, "vendas"))
        store.sales.push_back(saleFromJson(sale));
    return store;
}

void saveCliSiTefStore(const CliSiTefStore& store)
{
    Json root = Json::object();
    root["sequencia"] = store.sequence;
    if (store.pending) {
        // The stage is saved beside the sale, so that the next run knows whether it was only
        // approved or already being confirmed or undone.
        root["pendente"] = Json {
            { "etapa", std::string(enumNameOf(stageNames, store.pending->stage).value()) },
            { "venda", toJson(store.pending->sale) },
        };
    }
    Json sales = Json::array();
    for (const CliSiTefSale& sale : store.sales)
        sales.push_back(toJson(sale));
    root["vendas"] = std::move(sales);
    replaceJsonStore(storePath(), root);
}

} // namespace payment
