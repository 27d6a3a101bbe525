#include "tools/comstandin/variants.h"

#include "payment/paymentClient.h"
#include "platform/wideText_windows.h"

namespace comstandin {

namespace {

SAFEARRAY* newArray(VARTYPE type, std::size_t count)
{
    SAFEARRAYBOUND bound { static_cast<ULONG>(count), 1 };
    SAFEARRAY* array = ::SafeArrayCreate(type, 1, &bound);
    if (!array)
        throw CallFailure { E_OUTOFMEMORY };
    return array;
}

} // namespace

Variant::Variant()
{
    ::VariantInit(&value_);
}

Variant::~Variant()
{
    ::VariantClear(&value_);
}

Variant::Variant(const Variant& other)
{
    ::VariantInit(&value_);
    ::VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other)
        ::VariantCopy(&value_, const_cast<VARIANT*>(&other.value_));
    return *this;
}

Variant Variant::ofInteger(int value)
{
    Variant result;
    result.value_.vt = VT_I4;
    result.value_.lVal = value;
    return result;
}

Variant Variant::ofInteger64(std::int64_t value)
{
    Variant result;
    result.value_.vt = VT_I8;
    result.value_.llVal = value;
    return result;
}

Variant Variant::ofBoolean(bool value)
{
    Variant result;
    result.value_.vt = VT_BOOL;
    result.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return result;
}

Variant Variant::ofReal(double value)
{
    Variant result;
    result.value_.vt = VT_R8;
    result.value_.dblVal = value;
    return result;
}

Variant Variant::ofText(const std::string& utf8Value)
{
    const std::wstring text = wide(utf8Value);
    Variant result;
    result.value_.vt = VT_BSTR;
    result.value_.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return result;
}

Variant Variant::ofDate(const std::tm& local)
{
    SYSTEMTIME time {};
    time.wYear = static_cast<WORD>(local.tm_year + 1900);
    time.wMonth = static_cast<WORD>(local.tm_mon + 1);
    time.wDay = static_cast<WORD>(local.tm_mday);
    time.wHour = static_cast<WORD>(local.tm_hour);
    time.wMinute = static_cast<WORD>(local.tm_min);
    time.wSecond = static_cast<WORD>(local.tm_sec);
    Variant result;
    result.value_.vt = VT_DATE;
    if (!::SystemTimeToVariantTime(&time, &result.value_.date))
        throw payment::PaymentError("Data inválida na resposta do simulador.");
    return result;
}

Variant Variant::ofObject(IDispatch* object)
{
    Variant result;
    result.value_.vt = VT_DISPATCH;
    result.value_.pdispVal = object;
    return result;
}

Variant Variant::ofTexts(const std::vector<std::string>& texts)
{
    SAFEARRAY* array = newArray(VT_BSTR, texts.size());
    for (LONG index = 0; index < static_cast<LONG>(texts.size()); ++index) {
        const Variant text = ofText(texts[static_cast<std::size_t>(index)]);
        LONG position = index + 1;
        // The array keeps a copy of the string.
        ::SafeArrayPutElement(array, &position, text.value_.bstrVal);
    }
    Variant result;
    result.value_.vt = VT_ARRAY | VT_BSTR;
    result.value_.parray = array;
    return result;
}

Variant Variant::ofObjects(const std::vector<IDispatch*>& objects)
{
    SAFEARRAY* array = newArray(VT_DISPATCH, objects.size());
    for (LONG index = 0; index < static_cast<LONG>(objects.size()); ++index) {
        IDispatch* object = objects[static_cast<std::size_t>(index)];
        LONG position = index + 1;
        // The array takes a reference of its own.
        ::SafeArrayPutElement(array, &position, object);
        object->Release();
    }
    Variant result;
    result.value_.vt = VT_ARRAY | VT_DISPATCH;
    result.value_.parray = array;
    return result;
}

void Variant::copyTo(VARIANT* target) const
{
    ::VariantInit(target);
    ::VariantCopy(target, const_cast<VARIANT*>(&value_));
}

Variant Variant::as(VARTYPE type) const
{
    Variant result;
    if (FAILED(::VariantChangeType(&result.value_, const_cast<VARIANT*>(&value_), 0, type)))
        throw CallFailure { DISP_E_TYPEMISMATCH };
    return result;
}

std::wstring wide(const std::string& utf8Value)
{
    return platform::wideText(utf8Value);
}

std::string utf8(const wchar_t* text, std::size_t length)
{
    return platform::utf8Text(std::wstring_view(text, length));
}

std::string utf8(BSTR text)
{
    return text ? utf8(text, ::SysStringLen(text)) : std::string();
}

Variant readProperty(IDispatch* object, const wchar_t* name, VARTYPE type)
{
    const std::string missing = "O objeto recebido não tem a propriedade " + utf8(name, std::wcslen(name)) + ".";
    if (!object)
        throw payment::PaymentError(
            "Objeto ausente onde se esperava um com a propriedade " + utf8(name, std::wcslen(name)) + ".");
    DISPID member = DISPID_UNKNOWN;
    LPOLESTR names[] = { const_cast<LPOLESTR>(name) };
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member)))
        throw payment::PaymentError(missing);
    DISPPARAMS none {};
    Variant value;
    if (FAILED(object->Invoke(
            member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value.value(), nullptr, nullptr)))
        throw payment::PaymentError(missing);
    try {
        return value.as(type);
    } catch (const CallFailure&) {
        throw payment::PaymentError("A propriedade " + utf8(name, std::wcslen(name)) + " tem um tipo inesperado.");
    }
}

} // namespace comstandin
