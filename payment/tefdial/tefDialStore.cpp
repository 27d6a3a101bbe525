#include "payment/tefdial/tefDialStore.h"

#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"
#include "payment/responseJson.h"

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
    return file_configfolder() + std::string(tefDialStoreFileName);
}

constexpr const char* stageNames[] = { "aprovada", "confirmando", "desfazendo" };

QJsonObject toJson(const TefDialSale& sale)
{
    return {
        { field("controle"), qtText(sale.control) },
        { field("centavos"), static_cast<qint64>(sale.cents) },
        { field("rede"), qtText(sale.network) },
        { field("nsu"), qtText(sale.nsu) },
        { field("autorizacao"), qtText(sale.authorization) },
        { field("bandeira"), qtText(sale.brand) },
        { field("data"), qtText(sale.date) },
        { field("hora"), qtText(sale.time) },
        { field("viaCliente"), qtText(sale.customerReceipt) },
        { field("viaEstabelecimento"), qtText(sale.shopReceipt) },
        { field("cancelada"), sale.cancelled },
        { field("cancelamentoViaCliente"), qtText(sale.cancellationCustomerReceipt) },
        { field("cancelamentoViaEstabelecimento"), qtText(sale.cancellationShopReceipt) },
    };
}

std::string text(const QJsonObject& json, const char* name)
{
    return utf8Text(json.value(field(name)).toString());
}

// A copy of a receipt; a store written before the copies were kept apart
// has the one text the manager gave for both.
std::string copy(const QJsonObject& json, const char* name, const char* bothCopies)
{
    return json.contains(field(name)) ? text(json, name) : text(json, bothCopies);
}

TefDialSale saleFromJson(const QJsonObject& json)
{
    TefDialSale sale;
    sale.control = text(json, "controle");
    sale.cents = json.value(field("centavos")).toInteger();
    sale.network = text(json, "rede");
    sale.nsu = text(json, "nsu");
    sale.authorization = text(json, "autorizacao");
    sale.brand = text(json, "bandeira");
    sale.date = text(json, "data");
    sale.time = text(json, "hora");
    sale.customerReceipt = copy(json, "viaCliente", "comprovante");
    sale.shopReceipt = copy(json, "viaEstabelecimento", "comprovante");
    sale.cancelled = json.value(field("cancelada")).toBool();
    sale.cancellationCustomerReceipt = copy(json, "cancelamentoViaCliente", "comprovanteCancelamento");
    sale.cancellationShopReceipt = copy(json, "cancelamentoViaEstabelecimento", "comprovanteCancelamento");
    return sale;
}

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

TefDialSale* TefDialStore::find(std::string_view control)
{
    const auto found = std::find_if(
        sales.begin(), sales.end(), [&](const TefDialSale& sale) { return sameControl(sale.control, control); });
    return found == sales.end() ? nullptr : &*found;
}

void TefDialStore::keep(const TefDialSale& sale)
{
    if (TefDialSale* stored = find(sale.control)) {
        *stored = sale;
        return;
    }
    sales.push_back(sale);
    if (sales.size() > tefDialSaleCap)
        sales.erase(sales.begin(), sales.begin() + static_cast<std::ptrdiff_t>(sales.size() - tefDialSaleCap));
}

TefDialStore loadTefDialStore()
{
    const std::optional<QJsonObject> read = readJsonStore(storePath(), damagedMessage);
    TefDialStore store;
    if (!read)
        return store;
    const QJsonObject& root = *read;
    store.sequence = root.value(field("sequencia")).toInteger();
    if (const QJsonValue awaited = root.value(field("aguardando")); awaited.isObject()) {
        const QJsonObject json = awaited.toObject();
        store.awaited = TefDialAwaited { text(json, "identificacao"), text(json, "operacao"),
            json.value(field("centavos")).toInteger(), text(json, "vendaCancelada") };
    }
    if (const QJsonValue pending = root.value(field("pendente")); pending.isObject()) {
        const QJsonObject json = pending.toObject();
        TefDialPending transaction;
        const QString stage = json.value(field("etapa")).toString();
        const auto named = std::find_if(std::begin(stageNames), std::end(stageNames),
            [&](const char* name) { return stage == QLatin1String(name); });
        if (named == std::end(stageNames))
            damaged("etapa desconhecida");
        transaction.stage = static_cast<TefDialStage>(named - std::begin(stageNames));
        transaction.operation = text(json, "operacao");
        transaction.network = text(json, "rede");
        transaction.nsu = text(json, "nsu");
        transaction.finalisation = text(json, "finalizacao");
        transaction.settlingIdentification = text(json, "identificacaoFinal");
        transaction.settlingHandedOver = json.value(field("finalEntregue")).toBool();
        transaction.sale = saleFromJson(json.value(field("venda")).toObject());
        store.pending = transaction;
    }
    store.heldConfirmed = text(root, "confirmadaPeloGerenciador");
    for (const QJsonValue sale : root.value(field("vendas")).toArray())
        store.sales.push_back(saleFromJson(sale.toObject()));
    return store;
}

void saveTefDialStore(const TefDialStore& store)
{
    QJsonObject root;
    root.insert(field("sequencia"), static_cast<qint64>(store.sequence));
    if (store.awaited) {
        root.insert(field("aguardando"),
            QJsonObject { { field("identificacao"), qtText(store.awaited->identification) },
                { field("operacao"), qtText(store.awaited->operation) },
                { field("centavos"), static_cast<qint64>(store.awaited->cents) },
                { field("vendaCancelada"), qtText(store.awaited->cancelledControl) } });
    }
    if (store.pending) {
        const TefDialPending& pending = *store.pending;
        root.insert(field("pendente"),
            QJsonObject {
                { field("etapa"), QLatin1String(stageNames[static_cast<size_t>(pending.stage)]) },
                { field("operacao"), qtText(pending.operation) },
                { field("rede"), qtText(pending.network) },
                { field("nsu"), qtText(pending.nsu) },
                { field("finalizacao"), qtText(pending.finalisation) },
                { field("identificacaoFinal"), qtText(pending.settlingIdentification) },
                { field("finalEntregue"), pending.settlingHandedOver },
                { field("venda"), toJson(pending.sale) },
            });
    }
    if (!store.heldConfirmed.empty())
        root.insert(field("confirmadaPeloGerenciador"), qtText(store.heldConfirmed));
    QJsonArray sales;
    for (const TefDialSale& sale : store.sales)
        sales.append(toJson(sale));
    root.insert(field("vendas"), sales);
    replaceJsonStore(storePath(), root);
}

} // namespace payment
