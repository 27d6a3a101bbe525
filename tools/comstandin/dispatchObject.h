#pragma once

#include "tools/comstandin/variants.h"

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include <oaidl.h>

// A late-bound COM object: a table of members, each a name and what a call
// or a property get answers and, for a property that can be set, what a put
// does. A member's DISPID is its place in the table, from 1. A handler that
// throws payment::PaymentError fails the call with DISP_E_EXCEPTION and the
// text, given both in EXCEPINFO and as the thread's error info.

namespace comstandin {

// A call's arguments in the order the interface writes them (DISPPARAMS
// holds them reversed).
class Arguments {
public:
    explicit Arguments(const DISPPARAMS& parameters);

    // Throws CallFailure(DISP_E_BADPARAMCOUNT) unless there are exactly so many.
    void expect(std::size_t count) const;
    int integer(std::size_t index) const;
    double real(std::size_t index) const;
    std::string text(std::size_t index) const;
    // Borrowed, valid during the call; may be null.
    IDispatch* object(std::size_t index) const;

private:
    Variant coerced(std::size_t index, VARTYPE type) const;

    const DISPPARAMS& parameters_;
};

// A COM object is deleted only by its own Release, never through the
// interface, whose destructor COM leaves non-virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DispatchObject : public IDispatch {
public:
    struct Member {
        std::wstring name;
        // A method's call or a property's get.
        std::function<Variant(const Arguments&)> get;
        // Empty for members that cannot be set.
        std::function<void(const Variant&)> put;
    };

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(
        REFIID interfaceId, LPOLESTR* names, UINT count, LCID locale, DISPID* members) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID interfaceId, LCID locale, WORD flags, DISPPARAMS* parameters,
        VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

protected:
    // The class name goes into a failure's source.
    explicit DispatchObject(std::wstring className);
    virtual ~DispatchObject();
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    void add(Member member);

private:
    HRESULT fail(const std::string& message, EXCEPINFO* exception) const;

    std::wstring className_;
    std::vector<Member> members_;
    LONG references_ = 1;
};
#pragma GCC diagnostic pop

} // namespace comstandin
