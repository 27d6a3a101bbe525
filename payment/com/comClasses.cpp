/*
 * Turns a class name used by the terminal into a live COM object. The class identifier comes from
 * the settings or, when none is set there, from the registry by ProgID; the object is then created
 * in this process and handed to a ComObject. Each failure on the way becomes a PaymentError that
 * names the class or the setting to correct.
 */
#include "payment/com/comClasses.h"

#include "payment/com/comFailure.h"
#include "platform/wideText_windows.h"

#include <objbase.h>

namespace payment {

namespace {

std::string notRegistered(const std::string& progId)
{
    return "O componente COM do provedor não está registrado neste computador: a classe \"" + progId
        + "\" não foi encontrada. Instale o componente do provedor ou corrija com_prefixo em "
          "teftarvik_implantacao.ini.";
}

} // namespace

ComObject createComObject(const ComSettings& settings, std::string_view className)
{
    const std::string progId = settings.progId(className);
    const std::string& classId = settings.classId(className);
    CLSID clsid {};
    if (!classId.empty()) {
        std::wstring wide = platform::wideText(classId);
        if (FAILED(CLSIDFromString(wide.data(), &clsid)))
            throw PaymentError("O identificador de classe \"" + classId + "\" de " + comClassIdSetting(className)
                + " em teftarvik_implantacao.ini não é válido; escreva-o como {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.");
    } else {
        const std::wstring wide = platform::wideText(progId);
        const HRESULT found = CLSIDFromProgID(wide.c_str(), &clsid);
        // These codes all mean that the class cannot be found in the registry, which installing
        // the component can cure; other failures keep their code in the text.
        if (found == CO_E_CLASSSTRING || found == REGDB_E_CLASSNOTREG || found == REGDB_E_READREGDB)
            throw PaymentError(notRegistered(progId));
        if (FAILED(found))
            throw PaymentError("Não foi possível achar a classe \"" + progId
                + "\" do componente COM do provedor (código " + hresultText(found) + ").");
    }
    IDispatch* object = nullptr;
    const HRESULT created
        = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
    // A ProgID that was found does not settle it: its class may still have no in-process server
    // registered for this program's width.
    if (created == REGDB_E_CLASSNOTREG || created == CO_E_CLASSSTRING)
        throw PaymentError(classId.empty()
                ? notRegistered(progId)
                : "O componente COM do provedor não está registrado neste computador: a classe \"" + progId + "\" ("
                    + classId + ", de " + comClassIdSetting(className) + ") não foi encontrada.");
    if (FAILED(created) || !object)
        throw PaymentError("Não foi possível criar o objeto \"" + progId + "\" do componente COM do provedor (código "
            + hresultText(created) + ").");
    // The reference that CoCreateInstance gave passes to the ComObject, which releases it; no
    // AddRef or Release belongs here.
    return ComObject(object, std::string(className));
}

} // namespace payment
