// The four entry points of an in-process server, exported undecorated by
// comstandin.def.

#include "tools/comstandin/classFactory.h"
#include "tools/comstandin/moduleState.h"
#include "tools/comstandin/registration.h"

#include <objbase.h>
#include <olectl.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        comstandin::setModule(instance);
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const comstandin::ComClass& comClass : comstandin::comClasses) {
        if (::IsEqualCLSID(classId, comClass.id)) {
            IClassFactory* factory = comstandin::createClassFactory(comClass);
            const HRESULT outcome = factory->QueryInterface(interfaceId, object);
            factory->Release();
            return outcome;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow()
{
    return comstandin::serverInUse() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer()
{
    return comstandin::registerClasses();
}

STDAPI DllUnregisterServer()
{
    return comstandin::unregisterClasses();
}
