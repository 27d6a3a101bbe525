/*
 * Turns a failed COM call into the PaymentError that the terminal shows or handles. It prefers the
 * component's own words, first from the exception information and then from the thread's error
 * object, and falls back on a text with the call's name.
 */
#include "payment/com/comFailure.h"

#include "platform/wideText_windows.h"

#include <oleauto.h>

#include <cstdio>

namespace payment {

namespace {

// The length comes from the BSTR itself, which may hold NULs inside; a null BSTR counts as empty.
std::string bstrText(BSTR text)
{
    return text ? platform::utf8Text(std::wstring_view(text, SysStringLen(text))) : std::string();
}

// Components that raise without filling the exception in still set the
// thread's error information (the one a type library's callers read).
std::string threadErrorText()
{
    IErrorInfo* information = nullptr;
    // GetErrorInfo hands over the reference and clears the thread's error, so the text can be
    // fetched only once and the object must be released below.
    if (GetErrorInfo(0, &information) != S_OK || !information)
        return {};
    BSTR description = nullptr;
    std::string text;
    if (SUCCEEDED(information->GetDescription(&description)))
        text = bstrText(description);
    SysFreeString(description);
    information->Release();
    return text;
}

} // namespace

std::string hresultText(HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return code;
}

PaymentError comCallFailure(HRESULT result, EXCEPINFO& exception, std::string_view call)
{
    // A component may put off filling in its texts until asked, so this must run before the
    // description is read.
    if (result == DISP_E_EXCEPTION && exception.pfnDeferredFillIn)
        exception.pfnDeferredFillIn(&exception);
    std::string text = result == DISP_E_EXCEPTION ? bstrText(exception.bstrDescription) : std::string();
    // The component's own code says more than "an exception was raised".
    const HRESULT code = result == DISP_E_EXCEPTION && FAILED(exception.scode) ? exception.scode : result;
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
    // Cleared so that the caller's structure no longer points at the freed strings.
    exception = {};
    if (text.empty())
        text = threadErrorText();
    if (!text.empty())
        return PaymentError(text);
    if (result == DISP_E_UNKNOWNNAME || result == DISP_E_MEMBERNOTFOUND)
        return PaymentError("O componente COM do provedor não tem " + std::string(call) + ".");
    return PaymentError(
        "O componente COM do provedor falhou em " + std::string(call) + " (código " + hresultText(code) + ").");
}

} // namespace payment
