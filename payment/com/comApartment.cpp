#include "payment/com/comApartment.h"

#include "payment/com/comFailure.h"

#include <objbase.h>

namespace payment {

ComApartment::ComApartment()
{
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A thread that already chose the other model keeps it and its
    // initialisation: there is nothing of ours to undo, and COM itself
    // carries the calls to the component's apartment.
    if (result == RPC_E_CHANGED_MODE)
        return;
    if (FAILED(result))
        throw PaymentError(
            "Não foi possível iniciar o COM para o componente do provedor (código " + hresultText(result) + ").");
    // S_FALSE too counts one initialisation more, to be balanced.
    initialised_ = true;
}

ComApartment::~ComApartment()
{
    if (initialised_)
        CoUninitialize();
}

} // namespace payment
