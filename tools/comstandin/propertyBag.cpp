#include "tools/comstandin/propertyBag.h"

namespace comstandin {

PropertyBag::PropertyBag(std::wstring className)
    : DispatchObject(std::move(className))
{
}

void PropertyBag::field(std::wstring name, Variant initial)
{
    auto value = std::make_shared<Variant>(std::move(initial));
    const VARTYPE type = value->value().vt;
    add({ std::move(name), [value](const Arguments&) { return *value; },
        [value, type](const Variant& given) { *value = given.as(type); } });
}

void PropertyBag::constant(std::wstring name, Variant value)
{
    add({ std::move(name), [value](const Arguments&) { return value; }, {} });
}

IDispatch* createConfiguracoes()
{
    auto* object = new PropertyBag(L"Configuracoes");
    object->field(L"Value", Variant::ofInteger(0));
    return object;
}

IDispatch* createDetalhesCredito()
{
    auto* object = new PropertyBag(L"DetalhesCredito");
    object->field(L"Installment", Variant::ofBoolean(false));
    object->field(L"InstallmentType", Variant::ofInteger(1));
    object->field(L"Installments", Variant::ofInteger(1));
    return object;
}

IDispatch* createDetalhesCrediario()
{
    auto* object = new PropertyBag(L"DetalhesCrediario");
    object->field(L"Installments", Variant::ofInteger(0));
    return object;
}

IDispatch* createDetalhesRecarga()
{
    auto* object = new PropertyBag(L"DetalhesRecarga");
    object->field(L"AreaCode", Variant::ofInteger(0));
    object->field(L"Phone", Variant::ofInteger(0));
    object->field(L"Value", Variant::ofReal(0));
    object->field(L"Product", Variant::ofText({}));
    return object;
}

IDispatch* createRequisicaoInformacaoPinpad()
{
    auto* object = new PropertyBag(L"RequisicaoInformacaoPinpad");
    object->field(L"Kind", Variant::ofInteger(1));
    return object;
}

} // namespace comstandin
