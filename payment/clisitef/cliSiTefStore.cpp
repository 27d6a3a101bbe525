#include "payment/clisitef/cliSiTefStore.h"

#include "framework/enumNames.h"
#include "framework/libFiles.h"
#include "payment/jsonStore.h"
#include "payment/paymentClient.h"
#include "payment/paymentText.h"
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
    return file_configfolder() + std::string(cliSiTefStoreFileName);
}

constexpr auto stageNames = enumNamesInOrder<CliSiTefStage>({ "aprovada", "confirmando", "desfazendo" });

std::string text(const QJsonObject& json, const char* name)
{
    return toStdString(json.value(field(name)).toString());
}

QJsonObject toJson(const CliSiTefSale& sale)
{
    return {
        { field("documento"), toQString(sale.key.document) },
        { field("data"), toQString(sale.key.date) },
        { field("hora"), toQString(sale.key.time) },
        { field("centavos"), static_cast<qint64>(sale.cents) },
        { field("funcao"), sale.function },
        { field("nsuSitef"), toQString(sale.siTefNsu) },
        { field("nsuHost"), toQString(sale.hostNsu) },
        { field("autorizacao"), toQString(sale.authorization) },
        { field("bandeira"), toQString(sale.brand) },
        { field("instituicao"), toQString(sale.institution) },
        { field("dataHora"), toQString(sale.dateTime) },
        { field("viaCliente"), toQString(sale.customerReceipt) },
        { field("viaEstabelecimento"), toQString(sale.shopReceipt) },
    };
}

CliSiTefSale saleFromJson(const QJsonObject& json)
{
    CliSiTefSale sale;
    sale.key = { text(json, "documento"), text(json, "data"), text(json, "hora") };
    sale.cents = json.value(field("centavos")).toInteger();
    sale.function = json.value(field("funcao")).toInt();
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

std::string damagedMessage(const std::string& problem)
{
    return "O arquivo \"" + std::string(cliSiTefStoreFileName) + "\" do cliente TEF está danificado (" + problem
        + "); corrija-o ou apague-o.";
}

} // namespace

const CliSiTefSale* CliSiTefStore::find(std::string_view control) const
{
    const auto found = std::find_if(
        sales.begin(), sales.end(), [&](const CliSiTefSale& sale) { return sameControl(sale.key.document, control); });
    return found == sales.end() ? nullptr : &*found;
}

const CliSiTefSale* CliSiTefStore::findKey(std::string_view document, std::string_view date) const
{
    const auto found = std::find_if(sales.begin(), sales.end(),
        [&](const CliSiTefSale& sale) { return sameControl(sale.key.document, document) && sale.key.date == date; });
    return found == sales.end() ? nullptr : &*found;
}

void CliSiTefStore::keep(const CliSiTefSale& sale)
{
    sales.push_back(sale);
    if (sales.size() > cliSiTefSaleCap)
        sales.erase(sales.begin(), sales.begin() + static_cast<std::ptrdiff_t>(sales.size() - cliSiTefSaleCap));
}

CliSiTefStore loadCliSiTefStore()
{
    const std::optional<QJsonObject> read = readJsonStore(storePath(), damagedMessage);
    CliSiTefStore store;
    if (!read)
        return store;
    const QJsonObject& root = *read;
    store.sequence = root.value(field("sequencia")).toInteger();
    if (const QJsonValue pending = root.value(field("pendente")); pending.isObject()) {
        const QJsonObject json = pending.toObject();
        const std::optional<CliSiTefStage> stage = enumValueOf(stageNames, text(json, "etapa"));
        // A stage this program does not know cannot be settled safely.
        if (!stage)
            throw PaymentError(damagedMessage("etapa desconhecida"));
        store.pending = CliSiTefPending { *stage, saleFromJson(json.value(field("venda")).toObject()) };
    }
    for (const QJsonValue sale : root.value(field("vendas")).toArray())
        store.sales.push_back(saleFromJson(sale.toObject()));
    return store;
}

void saveCliSiTefStore(const CliSiTefStore& store)
{
    QJsonObject root;
    root.insert(field("sequencia"), static_cast<qint64>(store.sequence));
    if (store.pending) {
        root.insert(field("pendente"),
            QJsonObject {
                { field("etapa"), toQString(std::string(enumNameOf(stageNames, store.pending->stage).value())) },
                { field("venda"), toJson(store.pending->sale) },
            });
    }
    QJsonArray sales;
    for (const CliSiTefSale& sale : store.sales)
        sales.append(toJson(sale));
    root.insert(field("vendas"), sales);
    replaceJsonStore(storePath(), root);
}

} // namespace payment
