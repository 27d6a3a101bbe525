// The stand-in component as a COM client meets it: created by ProgID from
// its registration, objects filled and methods called by name through
// IDispatch, answers read back the same way.

#include "installedCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include <oleauto.h>

namespace {

constexpr const char* validKey = "0123456789abcdefABCDEF0123456789";
constexpr const wchar_t* prefix = L"Tarvik_Gp_Api_Com_1_0.";

void runInInstallation(const std::string& scenario)
{
    TestInstallation installation;
    installation.write("Configura/teftarvik_implantacao.ini", "[implantacao]\r\ncenario=cenario.json\r\n");
    installation.write("Configura/cenario.json", scenario);
    runInInstalledCopy(installation);
}

class Value {
public:
    Value() { ::VariantInit(&value_); }
    ~Value() { ::VariantClear(&value_); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    VARIANT* get() { return &value_; }
    VARIANT value_;
};

VARIANT integer(int value)
{
    VARIANT result;
    result.vt = VT_I4;
    result.lVal = value;
    return result;
}

VARIANT real(double value)
{
    VARIANT result;
    result.vt = VT_R8;
    result.dblVal = value;
    return result;
}

VARIANT object(IDispatch* value)
{
    VARIANT result;
    result.vt = VT_DISPATCH;
    result.pdispVal = value;
    return result;
}

VARIANT text(BSTR value)
{
    VARIANT result;
    result.vt = VT_BSTR;
    result.bstrVal = value;
    return result;
}

// A COM session of the copy: objects made here are released with it.
class Session {
public:
    Session() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Session()
    {
        for (IDispatch* object : objects_)
            object->Release();
        for (BSTR text : texts_)
            ::SysFreeString(text);
        ::CoUninitialize();
    }

    IDispatch* create(const std::wstring& className)
    {
        CLSID classId {};
        EXPECT_EQ(::CLSIDFromProgID((std::wstring(prefix) + className).c_str(), &classId), S_OK) << "not registered";
        IDispatch* created = nullptr;
        EXPECT_EQ(::CoCreateInstance(
                      classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&created)),
            S_OK);
        if (created)
            objects_.push_back(created);
        return created;
    }

    BSTR wide(const wchar_t* value) { return texts_.emplace_back(::SysAllocString(value)); }

    // Arguments in the order the interface writes them.
    HRESULT invoke(IDispatch* target, const wchar_t* name, WORD kind, std::vector<VARIANT> arguments, VARIANT* result,
        EXCEPINFO* exception = nullptr)
    {
        DISPID member = DISPID_UNKNOWN;
        LPOLESTR names[] = { const_cast<LPOLESTR>(name) };
        if (const HRESULT found = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
            FAILED(found))
            return found;
        std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS parameters { reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0 };
        if (kind == DISPATCH_PROPERTYPUT) {
            parameters.rgdispidNamedArgs = &putId;
            parameters.cNamedArgs = 1;
        }
        return target->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, result, exception, nullptr);
    }

    int call(IDispatch* target, const wchar_t* name, std::vector<VARIANT> arguments = {})
    {
        Value result;
        EXPECT_EQ(invoke(target, name, DISPATCH_METHOD, std::move(arguments), result.get()), S_OK) << "calling";
        EXPECT_EQ(result.value_.vt, VT_I4);
        return result.value_.lVal;
    }

    void put(IDispatch* target, const wchar_t* name, VARIANT value)
    {
        EXPECT_EQ(invoke(target, name, DISPATCH_PROPERTYPUT, { value }, nullptr), S_OK);
    }

    // The property as the type the interface gives it, or VT_EMPTY.
    void get(IDispatch* target, const wchar_t* name, Value& result)
    {
        EXPECT_EQ(invoke(target, name, DISPATCH_PROPERTYGET, {}, result.get()), S_OK);
    }

    std::wstring getText(IDispatch* target, const wchar_t* name)
    {
        Value result;
        get(target, name, result);
        EXPECT_EQ(result.value_.vt, VT_BSTR);
        return result.value_.vt == VT_BSTR ? std::wstring(result.value_.bstrVal, ::SysStringLen(result.value_.bstrVal))
                                           : std::wstring();
    }

    void authenticate(IDispatch* client)
    {
        IDispatch* configuration = create(L"Configuracoes");
        put(configuration, L"Value", integer(0));
        const std::wstring key(validKey, validKey + 32);
        ASSERT_EQ(
            call(client, L"Authenticate", { text(wide(L"11222333000181")), integer(1), text(wide(key.c_str())) }), 0);
        ASSERT_EQ(call(client, L"Configure", { object(configuration) }), 0);
    }

private:
    std::vector<IDispatch*> objects_;
    std::vector<BSTR> texts_;
};

TEST(ComStandIn, RunsADebitFromAScenarioThroughDispatchByNames)
{
    if (!inInstalledCopy())
        return runInInstallation(R"({"iterate": {"PayDebit": [
            {"message": "INSIRA OU PASSE O CARTÃO"},
            {"kind": 1, "approved": {"authorization": "A1B2C3", "customerReceipt": "VIA DO CLIENTE\nDÉBITO",
                "establishmentReceipt": "VIA DO ESTABELECIMENTO", "acquirer": "REDE", "brand": "ELO DÉBITO",
                "nsu": "000123", "nsuNumber": 9876543210, "control": "25010100001", "brandCode": 3}}]}})");

    Session session;
    IDispatch* client = session.create(L"ClienteTarvik");
    ASSERT_NE(client, nullptr);
    session.authenticate(client);
    ASSERT_EQ(session.call(client, L"PayDebit", { real(12.5) }), 0);

    Value first;
    ASSERT_EQ(session.invoke(client, L"Iterate", DISPATCH_METHOD, {}, first.get()), S_OK);
    ASSERT_EQ(first.value_.vt, VT_DISPATCH);
    Value kind, message, approvedBefore;
    session.get(first.value_.pdispVal, L"Kind", kind);
    EXPECT_EQ(kind.value_.lVal, 0);
    session.get(first.value_.pdispVal, L"MessageResponse", message);
    ASSERT_EQ(message.value_.vt, VT_DISPATCH);
    EXPECT_EQ(session.getText(message.value_.pdispVal, L"Text"), L"INSIRA OU PASSE O CARTÃO");
    session.get(first.value_.pdispVal, L"ApprovedResponse", approvedBefore);
    EXPECT_EQ(approvedBefore.value_.vt, VT_EMPTY);

    Value last, finalKind, approved, nsuNumber, brandCode, refused;
    ASSERT_EQ(session.invoke(client, L"Iterate", DISPATCH_METHOD, {}, last.get()), S_OK);
    ASSERT_EQ(last.value_.vt, VT_DISPATCH);
    session.get(last.value_.pdispVal, L"Kind", finalKind);
    EXPECT_EQ(finalKind.value_.lVal, 1);
    session.get(last.value_.pdispVal, L"RefusedResponse", refused);
    EXPECT_EQ(refused.value_.vt, VT_EMPTY);
    session.get(last.value_.pdispVal, L"ApprovedResponse", approved);
    ASSERT_EQ(approved.value_.vt, VT_DISPATCH);
    IDispatch* approval = approved.value_.pdispVal;
    EXPECT_EQ(session.getText(approval, L"Authorization"), L"A1B2C3");
    EXPECT_EQ(session.getText(approval, L"CustomerReceipt"), L"VIA DO CLIENTE\nDÉBITO");
    EXPECT_EQ(session.getText(approval, L"BrandName"), L"ELO DÉBITO");
    EXPECT_EQ(session.getText(approval, L"Control"), L"25010100001");
    session.get(approval, L"NsuNumber", nsuNumber);
    EXPECT_EQ(nsuNumber.value_.vt, VT_I8);
    EXPECT_EQ(nsuNumber.value_.llVal, 9876543210LL);
    session.get(approval, L"BrandCode", brandCode);
    EXPECT_EQ(brandCode.value_.lVal, 3);

    EXPECT_EQ(session.call(client, L"ConfirmPayment"), 0);
}

TEST(ComStandIn, AFailingCallGivesItsTextInExcepinfoAndErrorInfo)
{
    if (!inInstalledCopy())
        return runInInstallation(R"({"codes": {"PayDebit": {"throw": "Comunicação com o autorizador interrompida"}}})");

    Session session;
    IDispatch* client = session.create(L"ClienteTarvik");
    ASSERT_NE(client, nullptr);
    session.authenticate(client);

    EXCEPINFO exception {};
    Value result;
    ASSERT_EQ(
        session.invoke(client, L"PayDebit", DISPATCH_METHOD, { real(10) }, result.get(), &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(std::wstring(exception.bstrDescription), L"Comunicação com o autorizador interrompida");
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrHelpFile);

    IErrorInfo* info = nullptr;
    ASSERT_EQ(::GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(std::wstring(description), L"Comunicação com o autorizador interrompida");
    ::SysFreeString(description);
    info->Release();

    EXPECT_EQ(session.invoke(client, L"PagarDebito", DISPATCH_METHOD, {}, nullptr), DISP_E_UNKNOWNNAME);
}

TEST(ComStandIn, ListsComeAsSafeArrays)
{
    if (!inInstalledCopy())
        return runInInstallation(R"({"operators": ["CLARO", "VIVO"], "products": {"VIVO": ["VIVO R$ 20,00"]}})");

    Session session;
    IDispatch* client = session.create(L"ClienteTarvik");
    ASSERT_NE(client, nullptr);
    session.authenticate(client);

    Value operators;
    ASSERT_EQ(session.invoke(client, L"ListOperators", DISPATCH_METHOD, {}, operators.get()), S_OK);
    ASSERT_EQ(operators.value_.vt, VT_ARRAY | VT_BSTR);
    LONG lower = 0, upper = 0;
    ::SafeArrayGetLBound(operators.value_.parray, 1, &lower);
    ::SafeArrayGetUBound(operators.value_.parray, 1, &upper);
    std::vector<std::wstring> names;
    for (LONG index = lower; index <= upper; ++index) {
        BSTR name = nullptr;
        ::SafeArrayGetElement(operators.value_.parray, &index, &name);
        names.emplace_back(name);
        ::SysFreeString(name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring> { L"CLARO", L"VIVO" }));

    Value products;
    ASSERT_EQ(session.invoke(client, L"ListProducts", DISPATCH_METHOD, { text(session.wide(L"VIVO")) }, products.get()),
        S_OK);
    ASSERT_EQ(products.value_.vt, VT_ARRAY | VT_DISPATCH);
    ::SafeArrayGetLBound(products.value_.parray, 1, &lower);
    ::SafeArrayGetUBound(products.value_.parray, 1, &upper);
    ASSERT_EQ(upper - lower, 0);
    IDispatch* product = nullptr;
    ::SafeArrayGetElement(products.value_.parray, &lower, &product);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(session.getText(product, L"Name"), L"VIVO R$ 20,00");
    product->Release();
}

TEST(ComStandIn, ACreditsListRequestGivesItsItemsWithLocalDates)
{
    if (!inInstalledCopy())
        return runInInstallation(R"({"iterate": {"PayCredit": [{"list": {"header": "ESCOLHA A TRANSAÇÃO", "items": [
            {"control": "25013100007", "acquirer": "REDE", "brand": "VISA", "datetime": "2025-01-31T14:05:09", "value": 12.5},
            {"control": "25013100008", "acquirer": "CIELO", "brand": "ELO", "datetime": "2025-01-31T15:00:00", "value": 3}
        ]}}]}})");

    Session session;
    IDispatch* client = session.create(L"ClienteTarvik");
    ASSERT_NE(client, nullptr);
    session.authenticate(client);
    IDispatch* details = session.create(L"DetalhesCredito");
    VARIANT installment;
    installment.vt = VT_BOOL;
    installment.boolVal = VARIANT_TRUE;
    session.put(details, L"Installment", installment);
    session.put(details, L"InstallmentType", integer(2));
    session.put(details, L"Installments", integer(3));
    ASSERT_EQ(session.call(client, L"PayCredit", { real(30), object(details) }), 0);

    Value response, list, items;
    ASSERT_EQ(session.invoke(client, L"Iterate", DISPATCH_METHOD, {}, response.get()), S_OK);
    session.get(response.value_.pdispVal, L"ListRequest", list);
    ASSERT_EQ(list.value_.vt, VT_DISPATCH);
    EXPECT_EQ(session.getText(list.value_.pdispVal, L"Header"), L"ESCOLHA A TRANSAÇÃO");
    session.get(list.value_.pdispVal, L"Items", items);
    ASSERT_EQ(items.value_.vt, VT_ARRAY | VT_DISPATCH);
    LONG lower = 0, upper = 0;
    ::SafeArrayGetLBound(items.value_.parray, 1, &lower);
    ::SafeArrayGetUBound(items.value_.parray, 1, &upper);
    ASSERT_EQ(upper - lower, 1);
    IDispatch* first = nullptr;
    ::SafeArrayGetElement(items.value_.parray, &lower, &first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(session.getText(first, L"Control"), L"25013100007");
    Value when, value;
    session.get(first, L"DateTime", when);
    ASSERT_EQ(when.value_.vt, VT_DATE);
    SYSTEMTIME time {};
    ::VariantTimeToSystemTime(when.value_.date, &time);
    EXPECT_EQ(std::vector<int>({ time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond }),
        std::vector<int>({ 2025, 1, 31, 14, 5, 9 }));
    session.get(first, L"Value", value);
    EXPECT_EQ(value.value_.vt, VT_R8);
    EXPECT_DOUBLE_EQ(value.value_.dblVal, 12.5);
    first->Release();
}

// As the terminal's own simulator client does: the component is made, and
// every call fails with the reason.
TEST(ComStandIn, AnUnusableScenarioFailsEveryCallWithItsReason)
{
    if (!inInstalledCopy())
        return runInInstallation(R"({"codes": {"Pagar": 0}})");

    Session session;
    IDispatch* client = session.create(L"ClienteTarvik");
    ASSERT_NE(client, nullptr);
    for (const wchar_t* method : { L"ConfirmPayment", L"ListOperators" }) {
        SCOPED_TRACE(method);
        EXCEPINFO exception {};
        Value result;
        ASSERT_EQ(session.invoke(client, method, DISPATCH_METHOD, {}, result.get(), &exception), DISP_E_EXCEPTION);
        const std::wstring description = exception.bstrDescription ? exception.bstrDescription : L"";
        EXPECT_NE(description.find(L"Pagar"), std::wstring::npos) << "the reason names the bad entry";
        ::SysFreeString(exception.bstrDescription);
        ::SysFreeString(exception.bstrSource);
        ::SysFreeString(exception.bstrHelpFile);
    }
}

} // namespace
