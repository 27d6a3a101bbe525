#include "tools/comstandin/classFactory.h"

#include "tools/comstandin/clienteTarvik.h"
#include "tools/comstandin/moduleState.h"
#include "tools/comstandin/propertyBag.h"

namespace comstandin {

namespace {

constexpr CLSID standInClass(unsigned char last)
{
    return { 0x6F1B2C30, 0x7A41, 0x4E2B, { 0x9C, 0x11, 0x3A, 0x5D, 0x0E, 0x8B, 0x7C, last } };
}

// Deleted only by its own Release (see DispatchObject).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(const ComClass& comClass)
        : class_(comClass)
    {
        objectCreated();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (::IsEqualIID(interfaceId, IID_IUnknown) || ::IsEqualIID(interfaceId, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interfaceId, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IDispatch* created = nullptr;
        try {
            created = class_.create();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        const HRESULT outcome = created->QueryInterface(interfaceId, object);
        created->Release();
        return outcome;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        lockServer(lock != FALSE);
        return S_OK;
    }

private:
    ~ClassFactory() { objectDestroyed(); }

    const ComClass& class_;
    LONG references_ = 1;
};
#pragma GCC diagnostic pop

} // namespace

const ComClass comClasses[6] = {
    { standInClass(0x01), L"ClienteTarvik", createClienteTarvik },
    { standInClass(0x02), L"Configuracoes", createConfiguracoes },
    { standInClass(0x03), L"DetalhesCredito", createDetalhesCredito },
    { standInClass(0x04), L"DetalhesCrediario", createDetalhesCrediario },
    { standInClass(0x05), L"DetalhesRecarga", createDetalhesRecarga },
    { standInClass(0x06), L"RequisicaoInformacaoPinpad", createRequisicaoInformacaoPinpad },
};

IClassFactory* createClassFactory(const ComClass& comClass)
{
    return new ClassFactory(comClass);
}

} // namespace comstandin
