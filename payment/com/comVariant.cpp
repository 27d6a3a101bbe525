/*
 * Carries values to and from the component as VARIANTs, each owned by one object that clears it.
 * The factories set the type tag together with its payload. The scalar and text readers convert
 * into a second variant through converted(), and a failed conversion throws with the name the
 * value was read by. Lists go through readArray, which wraps every element in a ComVariant of its
 * own and passes it to the single-value readers.
 */
#include "payment/com/comVariant.h"

#include "payment/paymentClient.h"
#include "platform/wideText_windows.h"

#include <oleauto.h>

#include <utility>

namespace payment {

namespace {

// Frees an array the component handed over, however the reading ends.
class ArrayAccess {
public:
    ArrayAccess(SAFEARRAY* array, const std::string& name)
        : array_(array)
    {
        if (SafeArrayGetDim(array_) != 1 || FAILED(SafeArrayGetLBound(array_, 1, &lower_))
            || FAILED(SafeArrayGetUBound(array_, 1, &upper_)))
            throw PaymentError("O componente COM do provedor deu em " + name + " uma lista que não é de uma dimensão.");
    }

    LONG lower() const { return lower_; }
    LONG upper() const { return upper_; }

    template <typename Element> void element(LONG index, Element& value, const std::string& name) const
    {
        if (FAILED(SafeArrayGetElement(array_, &index, &value)))
            throw PaymentError("Não foi possível ler um item da lista " + name + " do componente COM do provedor.");
    }

private:
    SAFEARRAY* array_;
    LONG lower_ = 0;
    LONG upper_ = -1;
};

template <typename Item, typename Read>
std::vector<Item> readArray(const VARIANT& value, VARTYPE element, const std::string& name, Read read)
{
    std::vector<Item> items;
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return items;
    const bool variants = value.vt == (VT_ARRAY | VT_VARIANT);
    // The tag must match exactly: an array passed by reference or one of another element type is
    // refused here.
    if (!variants && value.vt != (VT_ARRAY | element))
        throw PaymentError("O componente COM do provedor deu em " + name + " um valor que não é uma lista.");
    // The pointer is borrowed: the SAFEARRAY still belongs to the variant being read, whose
    // VariantClear destroys it.
    const ArrayAccess array(value.parray, name);
    // Both bounds are inclusive: 1 to 3 gives three items, and an empty array, with its upper
    // bound one below the lower, gives none.
    for (LONG index = array.lower(); index <= array.upper(); ++index) {
        ComVariant item;
        if (variants) {
            array.element(index, item.raw(), name);
        } else {
            // The element is a copy of its own (a BSTR copied, an object
            // referenced again): the variant takes it over and frees it.
            item.raw().vt = element;
            if (element == VT_BSTR)
                array.element(index, item.raw().bstrVal, name);
            else
                array.element(index, item.raw().pdispVal, name);
        }
        // Each item carries the list's name, so an item of the wrong type is reported under it,
        // and toObject passes it on as the object's class name.
        item.setName(name);
        items.push_back(read(item));
    }
    return items;
}

} // namespace

ComVariant::ComVariant()
{
    // A VARIANT starts with an arbitrary tag, and VariantClear in the destructor would act on it.
    VariantInit(&value_);
}

ComVariant::~ComVariant()
{
    VariantClear(&value_);
}

ComVariant::ComVariant(ComVariant&& other) noexcept
    : value_(other.value_)
    , name_(std::move(other.name_))
{
    // The bitwise copy took over the payload, so the source is only reset to VT_EMPTY. Clearing it
    // would free the text or object now held here.
    VariantInit(&other.value_);
}

ComVariant& ComVariant::operator=(ComVariant&& other) noexcept
{
    // Without this test, a self-move would clear the value before copying it.
    if (this != &other) {
        VariantClear(&value_);
        value_ = other.value_;
        VariantInit(&other.value_);
        name_ = std::move(other.name_);
    }
    return *this;
}

ComVariant ComVariant::integer(int value)
{
    ComVariant variant;
    variant.value_.vt = VT_I4;
    variant.value_.lVal = value;
    return variant;
}

ComVariant ComVariant::boolean(bool value)
{
    ComVariant variant;
    variant.value_.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored as it is.
    variant.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
}

ComVariant ComVariant::real(double value)
{
    ComVariant variant;
    variant.value_.vt = VT_R8;
    variant.value_.dblVal = value;
    return variant;
}

ComVariant ComVariant::text(std::string_view utf8)
{
    const std::wstring wide = platform::wideText(utf8);
    ComVariant variant;
    variant.value_.vt = VT_BSTR;
    // The explicit length keeps embedded null characters. An empty text still allocates a BSTR of
    // length zero, so a null result means that memory ran out.
    variant.value_.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!variant.value_.bstrVal)
        throw PaymentError("Sem memória para um texto do componente COM do provedor.");
    return variant;
}

ComVariant ComVariant::object(const ComObject& value)
{
    ComVariant variant;
    variant.value_.vt = VT_DISPATCH;
    variant.value_.pdispVal = value.get();
    // This reference pays for the Release that VariantClear will make; the ComObject keeps its
    // own.
    if (variant.value_.pdispVal)
        variant.value_.pdispVal->AddRef();
    return variant;
}

bool ComVariant::isEmpty() const
{
    return value_.vt == VT_EMPTY || value_.vt == VT_NULL;
}

void ComVariant::wrongType() const
{
    throw PaymentError("O componente COM do provedor deu em " + name_ + " um valor de tipo inesperado.");
}

// Converts into a fresh variant, which then owns whatever the conversion allocates, and leaves
// this one as it was.
ComVariant ComVariant::converted(VARTYPE type) const
{
    ComVariant result;
    // The source is only read when it is not the destination.
    if (FAILED(VariantChangeType(&result.value_, const_cast<VARIANT*>(&value_), 0, type)))
        wrongType();
    return result;
}

int ComVariant::toInt() const
{
    // VARIANT conversion rounds instead of truncating, so 2.7 reads as 3. An empty value converts
    // to 0, but a null one throws.
    return converted(VT_I4).value_.lVal;
}

std::int64_t ComVariant::toInt64() const
{
    return converted(VT_I8).value_.llVal;
}

bool ComVariant::toBool() const
{
    return converted(VT_BOOL).value_.boolVal != VARIANT_FALSE;
}

double ComVariant::toDouble() const
{
    return converted(VT_R8).value_.dblVal;
}

std::string ComVariant::toText() const
{
    if (isEmpty())
        return {};
    // The BSTR belongs to this local, which must live until the UTF-8 copy is made. A null BSTR is
    // a valid empty text.
    const ComVariant text = converted(VT_BSTR);
    const BSTR value = text.value_.bstrVal;
    return value ? platform::utf8Text(std::wstring_view(value, SysStringLen(value))) : std::string();
}

ComObject ComVariant::toObject() const
{
    if (isEmpty())
        return {};
    // No conversion is tried: an object handed over as VT_UNKNOWN is refused.
    if (value_.vt != VT_DISPATCH)
        wrongType();
    // ComObject adopts the reference it is given while this variant still releases its own, so a
    // second one is needed.
    if (value_.pdispVal)
        value_.pdispVal->AddRef();
    return ComObject(value_.pdispVal, name_);
}

std::tm ComVariant::toDateTime() const
{
    SYSTEMTIME time {};
    if (!VariantTimeToSystemTime(converted(VT_DATE).value_.date, &time))
        wrongType();
    std::tm broken {};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    broken.tm_year = time.wYear - 1900;
    broken.tm_mon = time.wMonth - 1;
    broken.tm_mday = time.wDay;
    broken.tm_hour = time.wHour;
    broken.tm_min = time.wMinute;
    broken.tm_sec = time.wSecond;
    broken.tm_wday = time.wDayOfWeek;
    // Leaves it to mktime to work out whether daylight saving applies.
    broken.tm_isdst = -1;
    static constexpr int daysBefore[] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334 };
    const int year = time.wYear;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Days from 1 January, starting at 0: 1 March 2024 gives 59 + 1 - 1 + 1 = 60, and in 2023 it
    // gives 59.
    broken.tm_yday = daysBefore[broken.tm_mon] + time.wDay - 1 + (leap && time.wMonth > 2 ? 1 : 0);
    return broken;
}

std::vector<std::string> ComVariant::toTexts() const
{
    return readArray<std::string>(value_, VT_BSTR, name_, [](const ComVariant& item) { return item.toText(); });
}

std::vector<ComObject> ComVariant::toObjects() const
{
    return readArray<ComObject>(value_, VT_DISPATCH, name_, [](const ComVariant& item) { return item.toObject(); });
}

} // namespace payment
