/*
 * Wraps one IDispatch reference and reaches its members by name. Copies add a reference, moves
 * carry it over and the destructor releases it. Property reads, property writes and method calls
 * all meet in invoke(), which looks up the name, lays out the arguments as COM wants them and
 * turns a failure into PaymentError.
 */
#include "payment/com/comObject.h"

#include "payment/com/comFailure.h"
#include "payment/com/comVariant.h"
#include "platform/wideText_windows.h"

#include <oleauto.h>

#include <utility>

namespace payment {

// Takes over the caller's reference without an AddRef; the pointer may be null, and using it then
// fails in invoke().
ComObject::ComObject(IDispatch* adopted, std::string className) noexcept
    : object_(adopted)
    , className_(std::move(className))
{
}

ComObject::~ComObject()
{
    if (object_)
        object_->Release();
}

ComObject::ComObject(const ComObject& other) noexcept
    : object_(other.object_)
    , className_(other.className_)
{
    if (object_)
        object_->AddRef();
}

ComObject& ComObject::operator=(const ComObject& other) noexcept
{
    // The copy takes its reference before the old one is released, at the end of this function, so
    // assigning an object to itself does no harm.
    ComObject copy(other);
    std::swap(object_, copy.object_);
    std::swap(className_, copy.className_);
    return *this;
}

ComObject::ComObject(ComObject&& other) noexcept
    : object_(std::exchange(other.object_, nullptr))
    , className_(std::move(other.className_))
{
}

ComObject& ComObject::operator=(ComObject&& other) noexcept
{
    ComObject taken(std::move(other));
    std::swap(object_, taken.object_);
    std::swap(className_, taken.className_);
    return *this;
}

// Gives the name used in error texts, such as ClienteTarvik.Iterate, or the bare member name when
// the class is not known.
std::string ComObject::describe(std::string_view name) const
{
    return className_.empty() ? std::string(name) : className_ + "." + std::string(name);
}

// Only looks up the name: the property is not read, and an unknown name gives false instead of an
// exception.
bool ComObject::has(std::string_view name) const
{
    std::wstring wide = platform::wideText(name);
    LPOLESTR names[] = { wide.data() };
    DISPID id = DISPID_UNKNOWN;
    return SUCCEEDED(object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
}

void ComObject::put(std::string_view name, ComVariant value) const
{
    std::vector<ComVariant> arguments;
    arguments.push_back(std::move(value));
    invoke(name, DISPATCH_PROPERTYPUT, arguments);
}

ComVariant ComObject::read(std::string_view name) const
{
    std::vector<ComVariant> none;
    return invoke(name, DISPATCH_PROPERTYGET, none);
}

ComVariant ComObject::call(std::string_view name, std::vector<ComVariant> arguments) const
{
    return invoke(name, DISPATCH_METHOD, arguments);
}

ComVariant ComObject::invoke(std::string_view name, WORD flags, std::vector<ComVariant>& arguments) const
{
    const std::string call = describe(name);
    if (!object_)
        throw PaymentError("O componente COM do provedor não deu o objeto de " + call + ".");
    std::wstring wide = platform::wideText(name);
    LPOLESTR names[] = { wide.data() };
    DISPID id = DISPID_UNKNOWN;
    EXCEPINFO exception {};
    // Error information left from an earlier call must not pass for this
    // call's.
    SetErrorInfo(0, nullptr);
    HRESULT result = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result))
        throw comCallFailure(result, exception, call);

    // DISPPARAMS holds the arguments last first.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    // These are plain copies of the VARIANT structures, which share their strings and objects with
    // the arguments. The arguments keep ownership and must live until Invoke returns; clearing the
    // copies as well would free everything twice. For CancelPayment, control lands at index 0 and
    // the cancellation text at index 1.
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
        reversed.push_back(argument->raw());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters {};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    // COM requires the new value of a property to be passed as a named argument with this reserved
    // identifier.
    if (flags == DISPATCH_PROPERTYPUT) {
        parameters.rgdispidNamedArgs = &putId;
        parameters.cNamedArgs = 1;
    }
    ComVariant value;
    UINT badArgument = 0;
    // A property write yields no result, so no place for one is offered and the value returned
    // below stays empty.
    result = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
        flags == DISPATCH_PROPERTYPUT ? nullptr : &value.raw(), &exception, &badArgument);
    if (FAILED(result))
        throw comCallFailure(result, exception, call);
    value.setName(call);
    return value;
}

} // namespace payment
