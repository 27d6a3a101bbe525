#include "payment/tefdial/tefDialStore.h"

#include "framework/enumNames.h"
#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"
#include "payment/responseJson.h"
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
    return file_configfolder() + std::string(tefDialStoreFileName);
}

constexpr auto stageNames = enumNamesInOrder<TefDialStage>({ "aprovada", "confirmando", "desfazendo" });

QJsonObject toJson(const TefDialSale& sale)
{
    return {
        { field("controle"), toQString(sale.control) },
        { field("centavos"), static_cast<qint64>(sale.cents) },
        { field("rede"), toQString(sale.network) },
        { field("nsu"), toQString(sale.nsu) },
        { field("autorizacao"), toQString(sale.authorization) },
        { field("bandeira"), toQString(sale.brand) },
        { field("data"), toQString(sale.date) },
        { field("hora"), toQString(sale.time) },
        { field("viaCliente"), toQString(sale.customerReceipt) },
        { field("viaEstabelecimento"), toQString(sale.shopReceipt) },
        { field("cancelada"), sale.cancelled },
        { field("cancelamentoViaCliente"), toQString(sale.cancellationCustomerReceipt) },
        { field("cancelamentoViaEstabelecimento"), toQString(sale.cancellationShopReceipt) },
    };
}

std::string text(const QJsonObject& json, const char* name)
{
    return toStdString(json.value(field(name)).toString());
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
        // An approval in a stage this program does not know cannot be
        // settled safely: the file is damaged.
        const std::optional<TefDialStage> stage
            = enumValueOf(stageNames, toStdString(json.value(field("etapa")).toString()));
        if (!stage)
            damaged("etapa desconhecida");
        transaction.stage = *stage;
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
            QJsonObject { { field("identificacao"), toQString(store.awaited->identification) },
                { field("operacao"), toQString(store.awaited->operation) },
                { field("centavos"), static_cast<qint64>(store.awaited->cents) },
                { field("vendaCancelada"), toQString(store.awaited->cancelledControl) } });
    }
    if (store.pending) {
        const TefDialPending& pending = *store.pending;
        root.insert(field("pendente"),
            QJsonObject {
                { field("etapa"), toQString(std::string(enumNameOf(stageNames, pending.stage).value())) },
                { field("operacao"), toQString(pending.operation) },
                { field("rede"), toQString(pending.network) },
                { field("nsu"), toQString(pending.nsu) },
                { field("finalizacao"), toQString(pending.finalisation) },
                { field("identificacaoFinal"), toQString(pending.settlingIdentification) },
                { field("finalEntregue"), pending.settlingHandedOver },
                { field("venda"), toJson(pending.sale) },
            });
    }
    if (!store.heldConfirmed.empty())
        root.insert(field("confirmadaPeloGerenciador"), toQString(store.heldConfirmed));
    QJsonArray sales;
    for (const TefDialSale& sale : store.sales)
        sales.append(toJson(sale));
    root.insert(field("vendas"), sales);
    replaceJsonStore(storePath(), root);
}

} // namespace payment
