#include "tools/comstandin/dispatchObject.h"

#include "payment/paymentClient.h"
#include "tools/comstandin/moduleState.h"

#include <exception>

namespace comstandin {

Arguments::Arguments(const DISPPARAMS& parameters)
    : parameters_(parameters)
{
}

void Arguments::expect(std::size_t count) const
{
    if (parameters_.cArgs != count)
        throw CallFailure { DISP_E_BADPARAMCOUNT };
}

Variant Arguments::coerced(std::size_t index, VARTYPE type) const
{
    if (index >= parameters_.cArgs)
        throw CallFailure { DISP_E_BADPARAMCOUNT };
    Variant given;
    // A client may pass an argument by reference (VT_BYREF); the copy with
    // its reference resolved is what is read.
    if (FAILED(::VariantCopyInd(&given.value(), &parameters_.rgvarg[parameters_.cArgs - 1 - index])))
        throw CallFailure { DISP_E_TYPEMISMATCH };
    return given.as(type);
}

int Arguments::integer(std::size_t index) const
{
    return coerced(index, VT_I4).value().lVal;
}

double Arguments::real(std::size_t index) const
{
    return coerced(index, VT_R8).value().dblVal;
}

std::string Arguments::text(std::size_t index) const
{
    return utf8(coerced(index, VT_BSTR).value().bstrVal);
}

IDispatch* Arguments::object(std::size_t index) const
{
    if (index >= parameters_.cArgs)
        throw CallFailure { DISP_E_BADPARAMCOUNT };
    const VARIANT& given = parameters_.rgvarg[parameters_.cArgs - 1 - index];
    if (given.vt == VT_DISPATCH)
        return given.pdispVal;
    if (given.vt == (VT_DISPATCH | VT_BYREF))
        return given.ppdispVal ? *given.ppdispVal : nullptr;
    throw CallFailure { DISP_E_TYPEMISMATCH };
}

DispatchObject::DispatchObject(std::wstring className)
    : className_(std::move(className))
{
    objectCreated();
}

DispatchObject::~DispatchObject()
{
    objectDestroyed();
}

void DispatchObject::add(Member member)
{
    members_.push_back(std::move(member));
}

HRESULT STDMETHODCALLTYPE DispatchObject::QueryInterface(REFIID interfaceId, void** object)
{
    if (!object)
        return E_POINTER;
    if (::IsEqualIID(interfaceId, IID_IUnknown) || ::IsEqualIID(interfaceId, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DispatchObject::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&references_));
}

ULONG STDMETHODCALLTYPE DispatchObject::Release()
{
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE DispatchObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT STDMETHODCALLTYPE DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* members)
{
    if (!names || !members)
        return E_POINTER;
    HRESULT outcome = S_OK;
    for (UINT index = 0; index < count; ++index) {
        members[index] = DISPID_UNKNOWN;
        // No member takes named arguments: only the first name can be known.
        if (index == 0) {
            for (std::size_t place = 0; place < members_.size(); ++place) {
                // Automation names ignore letter case.
                if (::CompareStringOrdinal(names[0], -1, members_[place].name.c_str(), -1, TRUE) == CSTR_EQUAL)
                    members[0] = static_cast<DISPID>(place + 1);
            }
        }
        if (members[index] == DISPID_UNKNOWN)
            outcome = DISP_E_UNKNOWNNAME;
    }
    return outcome;
}

HRESULT STDMETHODCALLTYPE DispatchObject::Invoke(
    DISPID memberId, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception, UINT*)
{
    if (memberId < 1 || static_cast<std::size_t>(memberId) > members_.size())
        return DISP_E_MEMBERNOTFOUND;
    if (!parameters)
        return E_INVALIDARG;
    const Member& member = members_[static_cast<std::size_t>(memberId - 1)];
    if (result)
        ::VariantInit(result);
    // Errors of an earlier call must not be taken for this one's.
    ::SetErrorInfo(0, nullptr);
    try {
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (!member.put)
                return DISP_E_MEMBERNOTFOUND;
            if (parameters->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            Variant value;
            if (FAILED(::VariantCopyInd(&value.value(), &parameters->rgvarg[0])))
                return DISP_E_TYPEMISMATCH;
            member.put(value);
            return S_OK;
        }
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) || !member.get)
            return DISP_E_MEMBERNOTFOUND;
        const Variant answer = member.get(Arguments(*parameters));
        if (result)
            answer.copyTo(result);
        return S_OK;
    } catch (const CallFailure& failure) {
        return failure.code;
    } catch (const std::exception& failure) {
        return fail(failure.what(), exception);
    }
}

HRESULT DispatchObject::fail(const std::string& message, EXCEPINFO* exception) const
{
    const std::wstring description = wide(message);
    if (exception) {
        *exception = {};
        exception->bstrSource = ::SysAllocString(className_.c_str());
        exception->bstrDescription = ::SysAllocStringLen(description.data(), static_cast<UINT>(description.size()));
        exception->scode = E_FAIL;
    }
    ICreateErrorInfo* creator = nullptr;
    if (SUCCEEDED(::CreateErrorInfo(&creator))) {
        creator->SetSource(const_cast<LPOLESTR>(className_.c_str()));
        creator->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            ::SetErrorInfo(0, info);
            info->Release();
        }
        creator->Release();
    }
    return DISP_E_EXCEPTION;
}

} // namespace comstandin
