#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <windows.h>

#include <oleauto.h>

// The crossing between the simulator's values and COM's: texts as BSTR
// (UTF-16), dates as local VT_DATE, lists as one-dimensional safe arrays.

namespace comstandin {

// A VARIANT that clears what it holds.
class Variant {
public:
    Variant();
    ~Variant();
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);

    static Variant ofInteger(int value);
    static Variant ofInteger64(std::int64_t value);
    static Variant ofBoolean(bool value);
    static Variant ofReal(double value);
    static Variant ofText(const std::string& utf8);
    static Variant ofDate(const std::tm& local);
    // Takes over the reference it is given.
    static Variant ofObject(IDispatch* object);
    // Arrays start at index 1: the interface lets them start anywhere, and a
    // client that assumed 0 would read past the end here.
    static Variant ofTexts(const std::vector<std::string>& texts);
    // Takes over the references it is given.
    static Variant ofObjects(const std::vector<IDispatch*>& objects);

    VARIANT& value() { return value_; }
    const VARIANT& value() const { return value_; }
    // A copy of the value into a VARIANT the caller owns.
    void copyTo(VARIANT* target) const;
    // The value coerced to a type; throws CallFailure(DISP_E_TYPEMISMATCH).
    Variant as(VARTYPE type) const;

private:
    VARIANT value_;
};

// A call that COM itself refuses (wrong argument count or type, unknown
// member), as opposed to a failure of the component, which carries a text.
struct CallFailure {
    HRESULT code;
};

std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* wide, std::size_t length);
std::string utf8(BSTR text);

// A property of another object read through its IDispatch, coerced to the
// type the interface gives it; throws payment::PaymentError naming it when
// the object does not have it.
Variant readProperty(IDispatch* object, const wchar_t* name, VARTYPE type);

} // namespace comstandin
