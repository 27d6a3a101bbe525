#include "payment/com/comApartment.h"
#include "payment/com/comClasses.h"
#include "payment/com/comClient.h"
#include "payment/paymentClientFactory.h"
#include "support/testInstallation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The client against a small IDispatch object of the test's own: what goes
// in (properties, arguments and their order, texts as UTF-16) is written to
// a journal, what comes back is set up per member.

namespace payment {
namespace {

int liveFakes = 0;

std::string narrow(const wchar_t* wide, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring widen(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}

BSTR bstr(const std::string& text)
{
    const std::wstring wide = widen(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

class Fake;

using Member = std::function<HRESULT(VARIANT& result, EXCEPINFO& exception)>;

// A COM object ends in its own Release, never deleted through the interface
// that has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Fake final : public IDispatch {
public:
    Fake(std::string className, std::vector<std::string>& journal)
        : className_(std::move(className))
        , journal_(journal)
    {
        ++liveFakes;
    }

    const std::string& className() const { return className_; }

    // A member read or called; a property put is taken for any name.
    void on(const std::string& name, Member member)
    {
        idOf(name);
        members_[name] = std::move(member);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            --liveFakes;
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (count != 1)
            return E_INVALIDARG;
        const std::string name = narrow(names[0], static_cast<int>(wcslen(names[0])));
        if (!members_.count(name) && !properties_) {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = idOf(name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
        EXCEPINFO* exception, UINT*) override
    {
        if (id < 1 || static_cast<size_t>(id) > names_.size())
            return DISP_E_MEMBERNOTFOUND;
        const std::string& name = names_[static_cast<size_t>(id - 1)];
        if (flags == DISPATCH_PROPERTYPUT) {
            if (parameters->cArgs != 1 || parameters->cNamedArgs != 1
                || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTOPTIONAL;
            journal_.push_back(className_ + "." + name + "=" + describe(parameters->rgvarg[0]));
            return S_OK;
        }
        if (flags == DISPATCH_METHOD) {
            std::string call = className_ + "." + name + "(";
            for (UINT index = parameters->cArgs; index > 0; --index)
                call += (index == parameters->cArgs ? "" : ", ") + describe(parameters->rgvarg[index - 1]);
            journal_.push_back(call + ")");
        } else if (parameters->cArgs != 0) {
            return DISP_E_BADPARAMCOUNT;
        }
        const auto member = members_.find(name);
        if (member == members_.end())
            return DISP_E_MEMBERNOTFOUND;
        VARIANT ignored;
        VariantInit(&ignored);
        EXCEPINFO none {};
        const HRESULT outcome = member->second(result ? *result : ignored, exception ? *exception : none);
        VariantClear(&ignored);
        return outcome;
    }

    // Detail objects take any property the client puts.
    bool properties_ = false;

private:
    ~Fake() = default;

    DISPID idOf(const std::string& name)
    {
        for (size_t index = 0; index < names_.size(); ++index)
            if (names_[index] == name)
                return static_cast<DISPID>(index + 1);
        names_.push_back(name);
        return static_cast<DISPID>(names_.size());
    }

    static std::string describe(const VARIANT& value)
    {
        char number[32];
        switch (value.vt) {
        case VT_I4:
            return std::to_string(value.lVal);
        case VT_BOOL:
            return value.boolVal == VARIANT_TRUE ? "true" : value.boolVal == VARIANT_FALSE ? "false" : "bad bool";
        case VT_R8:
            std::snprintf(number, sizeof number, "%.2f", value.dblVal);
            return number;
        case VT_BSTR:
            return "\"" + narrow(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal))) + "\"";
        case VT_DISPATCH:
            return value.pdispVal ? static_cast<Fake*>(value.pdispVal)->className_ : "null";
        default:
            return "vt " + std::to_string(value.vt);
        }
    }

    std::string className_;
    std::vector<std::string>& journal_;
    ULONG references_ = 1;
    std::vector<std::string> names_;
    std::map<std::string, Member> members_;
};

#pragma GCC diagnostic pop

// Members answering with a value.
Member answerInt(int value)
{
    return [value](VARIANT& result, EXCEPINFO&) {
        result.vt = VT_I4;
        result.lVal = value;
        return S_OK;
    };
}

Member answerBool(bool value)
{
    return [value](VARIANT& result, EXCEPINFO&) {
        result.vt = VT_BOOL;
        result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    };
}

Member answerReal(double value)
{
    return [value](VARIANT& result, EXCEPINFO&) {
        result.vt = VT_R8;
        result.dblVal = value;
        return S_OK;
    };
}

Member answerText(const std::string& value)
{
    return [value](VARIANT& result, EXCEPINFO&) {
        result.vt = VT_BSTR;
        result.bstrVal = bstr(value);
        return S_OK;
    };
}

Member answerEmpty()
{
    return [](VARIANT&, EXCEPINFO&) { return S_OK; };
}

// The object is handed over anew at each read, as a component does.
Member answerObject(Fake* object)
{
    return [object](VARIANT& result, EXCEPINFO&) {
        object->AddRef();
        result.vt = VT_DISPATCH;
        result.pdispVal = object;
        return S_OK;
    };
}

Member answerArray(VARTYPE element, LONG lower, std::vector<VARIANT> items)
{
    return [element, lower, items](VARIANT& result, EXCEPINFO&) {
        SAFEARRAY* array = SafeArrayCreateVector(element, lower, static_cast<ULONG>(items.size()));
        for (size_t index = 0; index < items.size(); ++index) {
            LONG at = lower + static_cast<LONG>(index);
            VARIANT item = items[index];
            void* elementValue = element == VT_VARIANT ? static_cast<void*>(&item)
                : element == VT_BSTR                   ? static_cast<void*>(item.bstrVal)
                                                       : static_cast<void*>(item.pdispVal);
            SafeArrayPutElement(array, &at, elementValue);
        }
        result.vt = static_cast<VARTYPE>(VT_ARRAY | element);
        result.parray = array;
        return S_OK;
    };
}

void setThreadError(const std::string& description)
{
    ICreateErrorInfo* creating = nullptr;
    ASSERT_EQ(CreateErrorInfo(&creating), S_OK);
    std::wstring wide = widen(description);
    creating->SetDescription(wide.data());
    IErrorInfo* information = nullptr;
    creating->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&information));
    SetErrorInfo(0, information);
    information->Release();
    creating->Release();
}

// A failing member: DISP_E_EXCEPTION says why in the exception, any other
// code in the thread's error information (when there is a text).
Member raise(HRESULT code, const std::string& description)
{
    return [code, description](VARIANT&, EXCEPINFO& exception) {
        if (code == DISP_E_EXCEPTION) {
            exception.scode = E_FAIL;
            exception.bstrDescription = bstr(description);
        } else if (!description.empty()) {
            setThreadError(description);
        }
        return code;
    };
}

VARIANT textItem(const std::string& text)
{
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_BSTR;
    item.bstrVal = bstr(text);
    return item;
}

VARIANT objectItem(Fake* object)
{
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_DISPATCH;
    item.pdispVal = object;
    return item;
}

DATE localDate(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    DATE date = 0;
    SystemTimeToVariantTime(&time, &date);
    return date;
}

class ComClientTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Fake* component = new Fake("ClienteTarvik", journal);
    // What the test keeps for the members' answers, released at its end.
    std::vector<Fake*> kept;

    ~ComClientTest() override
    {
        component->Release();
        for (Fake* fake : kept)
            fake->Release();
    }

    Fake* object(const std::string& className)
    {
        Fake* made = new Fake(className, journal);
        kept.push_back(made);
        return made;
    }

    std::unique_ptr<ComClient> client()
    {
        return std::make_unique<ComClient>(ComSettings {}, [this](const ComSettings&, std::string_view className) {
            if (className == "ClienteTarvik") {
                component->AddRef();
                return ComObject(component, "ClienteTarvik");
            }
            Fake* made = new Fake(std::string(className), journal);
            made->properties_ = true;
            journal.push_back("new " + std::string(className));
            return ComObject(made, std::string(className));
        });
    }
};

TEST_F(ComClientTest, FillsTheObjectsInOrderAndPassesTheArgumentsInOrder)
{
    for (const char* method : { "CancelPayment", "PayDebit", "PayCrediario", "PayCredit", "ReprintByControl",
             "ReprintLast", "ConfirmPayment", "UndoPayment", "Authenticate", "Configure" })
        component->on(method, answerInt(7));
    component->on("SendParameter", answerEmpty());
    component->on("RequestPinpadInfo", answerText("123.456.789-09 ção"));
    Fake* recharge = object("RechargeResponse");
    recharge->on("Approved", answerBool(true));
    recharge->on("EstablishmentReceipt", answerText("VIA LOJA\r\nRecarga é nossa"));
    recharge->on("CustomerReceipt", answerEmpty());
    component->on("Recharge", answerObject(recharge));

    struct Case {
        const char* name;
        std::function<void(PaymentClient&)> call;
        std::vector<std::string> journal;
    };
    const std::string key = "0123456789ABCDEF0123456789abcdef";
    const Case cases[] = {
        { "credit",
            [](PaymentClient& payment) {
                EXPECT_EQ(payment.PayCredit(15.5, CreditDetails { true, 2, 3 }), 7);
            },
            { "new DetalhesCredito", "DetalhesCredito.Installment=true", "DetalhesCredito.InstallmentType=2",
                "DetalhesCredito.Installments=3", "ClienteTarvik.PayCredit(15.50, DetalhesCredito)" } },
        { "crediário",
            [](PaymentClient& payment) { EXPECT_EQ(payment.PayCrediario(99.99, CrediarioDetails { 4 }), 7); },
            { "new DetalhesCrediario", "DetalhesCrediario.Installments=4",
                "ClienteTarvik.PayCrediario(99.99, DetalhesCrediario)" } },
        { "debit", [](PaymentClient& payment) { EXPECT_EQ(payment.PayDebit(0.01), 7); },
            { "ClienteTarvik.PayDebit(0.01)" } },
        { "configuration", [](PaymentClient& payment) { EXPECT_EQ(payment.Configure(Configuration {}), 7); },
            { "new Configuracoes", "Configuracoes.Value=0", "ClienteTarvik.Configure(Configuracoes)" } },
        { "authentication",
            [&key](PaymentClient& payment) { EXPECT_EQ(payment.Authenticate("11222333000181", 12, key), 7); },
            { "ClienteTarvik.Authenticate(\"11222333000181\", 12, \"" + key + "\")" } },
        { "cancellation",
            [](PaymentClient& payment) { EXPECT_EQ(payment.CancelPayment("Devolução à cliente", "000123"), 7); },
            { "ClienteTarvik.CancelPayment(\"Devolução à cliente\", \"000123\")" } },
        { "reprints",
            [](PaymentClient& payment) {
                EXPECT_EQ(payment.ReprintByControl("000123", 3), 7);
                EXPECT_EQ(payment.ReprintLast(2), 7);
            },
            { "ClienteTarvik.ReprintByControl(\"000123\", 3)", "ClienteTarvik.ReprintLast(2)" } },
        { "confirmation and undoing",
            [](PaymentClient& payment) {
                EXPECT_EQ(payment.ConfirmPayment(), 7);
                EXPECT_EQ(payment.UndoPayment(), 7);
            },
            { "ClienteTarvik.ConfirmPayment()", "ClienteTarvik.UndoPayment()" } },
        { "an answer whose code is not given",
            [](PaymentClient& payment) { EXPECT_EQ(payment.SendParameter("Sim, é isso", 1), 0); },
            { "ClienteTarvik.SendParameter(\"Sim, é isso\", 1)" } },
        { "pin pad",
            [](PaymentClient& payment) {
                EXPECT_EQ(payment.RequestPinpadInfo(PinpadRequest { pinpadKind::phone }), "123.456.789-09 ção");
            },
            { "new RequisicaoInformacaoPinpad", "RequisicaoInformacaoPinpad.Kind=2",
                "ClienteTarvik.RequestPinpadInfo(RequisicaoInformacaoPinpad)" } },
        { "recharge",
            [](PaymentClient& payment) {
                const RechargeResponse response
                    = payment.Recharge(RechargeDetails { 11, 987654321, 20.0, Product { "Pré-pago" } });
                EXPECT_TRUE(response.approved);
                EXPECT_EQ(response.establishmentReceipt, "VIA LOJA\r\nRecarga é nossa");
                EXPECT_EQ(response.customerReceipt, "");
            },
            { "new DetalhesRecarga", "DetalhesRecarga.AreaCode=11", "DetalhesRecarga.Phone=987654321",
                "DetalhesRecarga.Value=20.00", "DetalhesRecarga.Product=\"Pré-pago\"",
                "ClienteTarvik.Recharge(DetalhesRecarga)" } },
    };
    const std::unique_ptr<ComClient> payment = client();
    const int live = liveFakes;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        journal.clear();
        entry.call(*payment);
        EXPECT_EQ(journal, entry.journal);
        EXPECT_EQ(liveFakes, live) << "the objects of a call are released with it";
    }
}

TEST_F(ComClientTest, ReadsEveryFacetOfAnIterationResponse)
{
    Fake* message = object("MessageResponse");
    message->on("Text", answerText("Insira ou passe o cartão"));
    Fake* parameter = object("ParameterRequest");
    parameter->on("Prompt", answerText("Digite a senha do supervisor"));
    parameter->on("Masked", answerBool(true));
    std::vector<VARIANT> items;
    for (const auto& [control, value] : { std::pair { "000123", 15.5 }, std::pair { "000124", 1234.56 } }) {
        Fake* item = object("ListItem");
        item->on("Control", answerText(control));
        item->on("Acquirer", answerText("Adquirente Ágil"));
        item->on("Brand", answerText("Bandeira"));
        item->on("DateTime", [](VARIANT& result, EXCEPINFO&) {
            result.vt = VT_DATE;
            result.date = localDate(2024, 2, 29, 23, 59, 30);
            return S_OK;
        });
        item->on("Value", answerReal(value));
        items.push_back(objectItem(item));
    }
    Fake* list = object("ListRequest");
    list->on("Header", answerText("Escolha a transação"));
    list->on("Items", answerArray(VT_DISPATCH, 1, items));
    Fake* refused = object("RefusedResponse");
    refused->on("Code", answerInt(51));
    refused->on("Reason", answerText("Saldo insuficiente"));
    Fake* approved = object("ApprovedResponse");
    approved->on("Authorization", answerText("A1B2C3"));
    approved->on("CustomerReceipt", answerText("VIA CLIENTE\r\nAprovada"));
    approved->on("EstablishmentReceipt", answerText("VIA LOJA\r\nAprovada"));
    approved->on("Acquirer", answerText("Adquirente"));
    approved->on("BrandName", answerText("Crédito Bandeira"));
    approved->on("Nsu", answerEmpty());
    approved->on("NsuNumber", [](VARIANT& result, EXCEPINFO&) {
        result.vt = VT_I8;
        result.llVal = 9'876'543'210'123LL;
        return S_OK;
    });
    approved->on("Control", answerText("000125"));
    approved->on("BrandCode", answerInt(2));

    Fake* everything = object("IterationResponse");
    everything->on("Kind", answerInt(1));
    everything->on("ProviderWindows", answerBool(true));
    everything->on("Paced", answerBool(false));
    everything->on("MessageResponse", answerObject(message));
    everything->on("ParameterRequest", answerObject(parameter));
    everything->on("ListRequest", answerObject(list));
    everything->on("RefusedResponse", answerObject(refused));
    everything->on("ApprovedResponse", answerObject(approved));
    // The provider's own component knows nothing of the terminal's pacing,
    // its windows or masking; a facet absent is empty.
    Fake* bare = object("IterationResponse");
    bare->on("Kind", answerInt(0));
    for (const char* facet : { "MessageResponse", "ListRequest", "RefusedResponse", "ApprovedResponse" })
        bare->on(facet, answerEmpty());
    Fake* unmasked = object("ParameterRequest");
    unmasked->on("Prompt", answerText("CPF"));
    bare->on("ParameterRequest", answerObject(unmasked));
    int iteration = 0;
    component->on("Iterate", [&](VARIANT& result, EXCEPINFO& exception) {
        return answerObject(iteration++ == 0 ? everything : bare)(result, exception);
    });

    const std::unique_ptr<ComClient> payment = client();
    const IterationResponse full = payment->Iterate();
    EXPECT_EQ(full.kind, 1);
    EXPECT_TRUE(full.providerWindows);
    EXPECT_FALSE(full.paced);
    ASSERT_TRUE(full.message && full.parameter && full.list && full.refused && full.approved);
    EXPECT_EQ(full.message->text, "Insira ou passe o cartão");
    EXPECT_EQ(full.parameter->prompt, "Digite a senha do supervisor");
    EXPECT_TRUE(full.parameter->masked);
    EXPECT_EQ(full.list->header, "Escolha a transação");
    ASSERT_EQ(full.list->items.size(), 2u);
    EXPECT_EQ(full.list->items[0].control, "000123");
    EXPECT_EQ(full.list->items[1].control, "000124");
    EXPECT_DOUBLE_EQ(full.list->items[1].value, 1234.56);
    EXPECT_EQ(full.list->items[0].acquirer, "Adquirente Ágil");
    EXPECT_EQ(full.list->items[0].brand, "Bandeira");
    const std::tm& when = full.list->items[0].dateTime;
    EXPECT_EQ(when.tm_year, 124);
    EXPECT_EQ(when.tm_mon, 1);
    EXPECT_EQ(when.tm_mday, 29);
    EXPECT_EQ(when.tm_hour, 23);
    EXPECT_EQ(when.tm_min, 59);
    EXPECT_EQ(when.tm_sec, 30);
    EXPECT_EQ(when.tm_wday, 4);
    EXPECT_EQ(when.tm_yday, 59);
    EXPECT_EQ(full.refused->code, 51);
    EXPECT_EQ(full.refused->reason, "Saldo insuficiente");
    EXPECT_EQ(full.approved->authorization, "A1B2C3");
    EXPECT_EQ(full.approved->customerReceipt, "VIA CLIENTE\r\nAprovada");
    EXPECT_EQ(full.approved->establishmentReceipt, "VIA LOJA\r\nAprovada");
    EXPECT_EQ(full.approved->acquirer, "Adquirente");
    EXPECT_EQ(full.approved->brand, "Crédito Bandeira");
    EXPECT_EQ(full.approved->nsu, "");
    EXPECT_EQ(full.approved->nsuNumber, 9'876'543'210'123LL);
    EXPECT_EQ(full.approved->control, "000125");
    EXPECT_EQ(full.approved->brandCode, 2);

    const IterationResponse partial = payment->Iterate();
    EXPECT_EQ(partial.kind, 0);
    EXPECT_FALSE(partial.providerWindows);
    EXPECT_FALSE(partial.paced);
    EXPECT_FALSE(partial.message || partial.list || partial.refused || partial.approved);
    ASSERT_TRUE(partial.parameter);
    EXPECT_EQ(partial.parameter->prompt, "CPF");
    EXPECT_FALSE(partial.parameter->masked);
}

TEST_F(ComClientTest, ReadsListsOfAnyLowerBound)
{
    component->on("ListOperators",
        answerArray(VT_BSTR, 3, { textItem("Operadora Um"), textItem("Operadora Dois"), textItem("Três") }));
    std::vector<VARIANT> products;
    for (const char* name : { "R$ 10,00", "Pré 20" }) {
        Fake* product = object("Product");
        product->on("Name", answerText(name));
        products.push_back(objectItem(product));
    }
    component->on("ListProducts", answerArray(VT_DISPATCH, 0, products));

    const std::unique_ptr<ComClient> payment = client();
    EXPECT_EQ(payment->ListOperators(), (std::vector<std::string> { "Operadora Um", "Operadora Dois", "Três" }));
    const std::vector<Product> listed = payment->ListProducts("Operadora Dois");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "R$ 10,00");
    EXPECT_EQ(listed[1].name, "Pré 20");
    EXPECT_EQ(journal.back(), "ClienteTarvik.ListProducts(\"Operadora Dois\")");

    // Arrays of variants, and no list at all, read alike.
    component->on("ListOperators", answerArray(VT_VARIANT, -1, { textItem("Única") }));
    EXPECT_EQ(payment->ListOperators(), std::vector<std::string> { "Única" });
    component->on("ListOperators", answerArray(VT_BSTR, 0, {}));
    EXPECT_TRUE(payment->ListOperators().empty());
    component->on("ListOperators", answerEmpty());
    EXPECT_TRUE(payment->ListOperators().empty());
}

TEST_F(ComClientTest, AFailedCallThrowsTheComponentsText)
{
    struct Case {
        const char* name;
        Member iterate;
        std::string message;
    };
    Fake* wrongKind = object("IterationResponse");
    wrongKind->on("Kind", answerText("zero"));
    const Case cases[] = {
        { "an exception raised", raise(DISP_E_EXCEPTION, "Pinpad não encontrado na porta COM3."),
            "Pinpad não encontrado na porta COM3." },
        { "the thread's error information", raise(E_FAIL, "Serviço do provedor parado."),
            "Serviço do provedor parado." },
        { "nothing said", raise(E_FAIL, ""),
            "O componente COM do provedor falhou em ClienteTarvik.Iterate (código 0x80004005)." },
        { "an exception without a text", raise(DISP_E_EXCEPTION, ""),
            "O componente COM do provedor falhou em ClienteTarvik.Iterate (código 0x80004005)." },
        { "no response", answerEmpty(), "O componente COM do provedor não deu resposta a Iterate." },
        { "a value of the wrong type", answerObject(wrongKind),
            "O componente COM do provedor deu em ClienteTarvik.Iterate.Kind um valor de tipo inesperado." },
    };
    const std::unique_ptr<ComClient> payment = client();
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        component->on("Iterate", entry.iterate);
        // Left from an earlier call: not this call's text.
        setThreadError("Falha antiga.");
        try {
            payment->Iterate();
            ADD_FAILURE() << "no error";
        } catch (const PaymentError& error) {
            EXPECT_EQ(error.what(), entry.message);
        }
    }
    // A telephone the component's integer cannot hold is refused before
    // anything is made.
    journal.clear();
    EXPECT_THROW(payment->Recharge(RechargeDetails { 11, 99'999'999'999, 20, Product { "Pré" } }), PaymentError);
    EXPECT_TRUE(journal.empty());
    try {
        payment->PayDebit(1);
        ADD_FAILURE() << "no error";
    } catch (const PaymentError& error) {
        EXPECT_STREQ(error.what(), "O componente COM do provedor não tem ClienteTarvik.PayDebit.");
    }
}

TEST_F(ComClientTest, InitialisesComForItsLifeAndReleasesEveryObject)
{
    component->on("ConfirmPayment", answerInt(0));
    const int before = liveFakes;
    {
        const std::unique_ptr<ComClient> payment = client();
        EXPECT_EQ(payment->ConfirmPayment(), 0);
        // Initialised already, by the client.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        CoUninitialize();
    }
    EXPECT_EQ(liveFakes, before);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK) << "left initialised";
    CoUninitialize();
}

// A component that is not installed, looked up as the deployment says.
class ComDeployment : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;

    void settings(const std::string& lines) const
    {
        installation.write("Configura/teftarvik_implantacao.ini", "[implantacao]\r\ncliente=com\r\n" + lines);
    }
};

TEST_F(ComDeployment, AClassNotRegisteredIsNamedInTheFailureOfEveryCall)
{
    struct Case {
        const char* name;
        std::string settings;
        std::string message;
    };
    const Case cases[] = {
        { "by its ProgID", "com_prefixo=Provedor_Ausente_9.\r\n",
            "O componente COM do provedor não está registrado neste computador: a classe "
            "\"Provedor_Ausente_9.ClienteTarvik\" não foi encontrada. Instale o componente do provedor ou corrija "
            "com_prefixo em teftarvik_implantacao.ini." },
        { "by its class identifier", "com_clsid_clientetarvik={0D1E2F30-0000-4000-8000-00000000C0C0}\r\n",
            "O componente COM do provedor não está registrado neste computador: a classe "
            "\"Tarvik_Gp_Api_Com_1_0.ClienteTarvik\" ({0D1E2F30-0000-4000-8000-00000000C0C0}, de "
            "com_clsid_clientetarvik) não foi encontrada." },
        { "a class identifier mistyped", "com_clsid_clientetarvik=0D1E2F30\r\n",
            "O identificador de classe \"0D1E2F30\" de com_clsid_clientetarvik em teftarvik_implantacao.ini não é "
            "válido; escreva-o como {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}." },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        settings(entry.settings);
        const std::unique_ptr<PaymentClient> client = createClient(loadDeploymentSettings());
        for (int call = 0; call < 2; ++call) {
            try {
                client->Authenticate("11222333000181", 1, "0123456789ABCDEF0123456789abcdef");
                ADD_FAILURE() << "no error";
            } catch (const PaymentError& error) {
                EXPECT_EQ(error.what(), entry.message);
            }
        }
        EXPECT_NE(installation.read("Logs/log_com.txt").find(entry.message), std::string::npos);
    }
    // The terminal shows the failure of the call; the error dialog stays shut.
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(ComDeployment, TheDetailClassesAreLookedUpWithTheSamePrefix)
{
    settings("com_prefixo=Provedor_Ausente_9.\r\n");
    const ComSettings loaded = loadComSettings();
    const ComApartment apartment;
    for (const std::string_view className : comClassNames) {
        SCOPED_TRACE(std::string(className));
        try {
            createComObject(loaded, className);
            ADD_FAILURE() << "no error";
        } catch (const PaymentError& error) {
            EXPECT_NE(std::string(error.what()).find("\"Provedor_Ausente_9." + std::string(className) + "\""),
                std::string::npos);
        }
    }
}

} // namespace
} // namespace payment
