#include "tools/comstandin/responseObjects.h"

#include "tools/comstandin/propertyBag.h"

namespace comstandin {

namespace {

// A facet the response does not have is VT_EMPTY, which is how the
// terminal tells which of them it is.
template <typename Facet, typename Build> Variant facet(const std::optional<Facet>& value, Build build)
{
    return value ? Variant::ofObject(build(*value)) : Variant();
}

IDispatch* messageObject(const payment::MessageResponse& message)
{
    auto* object = new PropertyBag(L"MessageResponse");
    object->constant(L"Text", Variant::ofText(message.text));
    return object;
}

IDispatch* parameterObject(const payment::ParameterRequest& request)
{
    auto* object = new PropertyBag(L"ParameterRequest");
    object->constant(L"Prompt", Variant::ofText(request.prompt));
    object->constant(L"Masked", Variant::ofBoolean(request.masked));
    return object;
}

IDispatch* listItemObject(const payment::ListItem& item)
{
    auto* object = new PropertyBag(L"ListItem");
    object->constant(L"Control", Variant::ofText(item.control));
    object->constant(L"Acquirer", Variant::ofText(item.acquirer));
    object->constant(L"Brand", Variant::ofText(item.brand));
    object->constant(L"DateTime", Variant::ofDate(item.dateTime));
    object->constant(L"Value", Variant::ofReal(item.value));
    return object;
}

IDispatch* listObject(const payment::ListRequest& list)
{
    std::vector<IDispatch*> items;
    for (const payment::ListItem& item : list.items)
        items.push_back(listItemObject(item));
    auto* object = new PropertyBag(L"ListRequest");
    object->constant(L"Header", Variant::ofText(list.header));
    object->constant(L"Items", Variant::ofObjects(items));
    return object;
}

IDispatch* refusedObject(const payment::RefusedResponse& refused)
{
    auto* object = new PropertyBag(L"RefusedResponse");
    object->constant(L"Code", Variant::ofInteger(refused.code));
    object->constant(L"Reason", Variant::ofText(refused.reason));
    return object;
}

IDispatch* approvedObject(const payment::ApprovedResponse& approved)
{
    auto* object = new PropertyBag(L"ApprovedResponse");
    object->constant(L"Authorization", Variant::ofText(approved.authorization));
    object->constant(L"CustomerReceipt", Variant::ofText(approved.customerReceipt));
    object->constant(L"EstablishmentReceipt", Variant::ofText(approved.establishmentReceipt));
    object->constant(L"Acquirer", Variant::ofText(approved.acquirer));
    object->constant(L"BrandName", Variant::ofText(approved.brand));
    object->constant(L"Nsu", Variant::ofText(approved.nsu));
    object->constant(L"NsuNumber", Variant::ofInteger64(approved.nsuNumber));
    object->constant(L"Control", Variant::ofText(approved.control));
    object->constant(L"BrandCode", Variant::ofInteger(approved.brandCode));
    return object;
}

} // namespace

IDispatch* iterationResponseObject(const payment::IterationResponse& response)
{
    auto* object = new PropertyBag(L"IterationResponse");
    object->constant(L"Kind", Variant::ofInteger(response.kind));
    object->constant(L"ProviderWindows", Variant::ofBoolean(response.providerWindows));
    object->constant(L"Paced", Variant::ofBoolean(response.paced));
    object->constant(L"MessageResponse", facet(response.message, messageObject));
    object->constant(L"ParameterRequest", facet(response.parameter, parameterObject));
    object->constant(L"ListRequest", facet(response.list, listObject));
    object->constant(L"RefusedResponse", facet(response.refused, refusedObject));
    object->constant(L"ApprovedResponse", facet(response.approved, approvedObject));
    return object;
}

IDispatch* rechargeResponseObject(const payment::RechargeResponse& response)
{
    auto* object = new PropertyBag(L"RechargeResponse");
    object->constant(L"Approved", Variant::ofBoolean(response.approved));
    object->constant(L"EstablishmentReceipt", Variant::ofText(response.establishmentReceipt));
    object->constant(L"CustomerReceipt", Variant::ofText(response.customerReceipt));
    return object;
}

IDispatch* productObject(const payment::Product& product)
{
    auto* object = new PropertyBag(L"Product");
    object->constant(L"Name", Variant::ofText(product.name));
    return object;
}

} // namespace comstandin
