#pragma once

#include "payment/com/comObject.h"

#include <oaidl.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace payment {

// One VARIANT, cleared when it goes. A value read from the component keeps
// the name it was read by, so that a value of the wrong type is reported by
// that name.
class ComVariant {
public:
    ComVariant();
    ~ComVariant();
    ComVariant(ComVariant&& other) noexcept;
    ComVariant& operator=(ComVariant&& other) noexcept;
    ComVariant(const ComVariant&) = delete;
    ComVariant& operator=(const ComVariant&) = delete;

    static ComVariant integer(int value);
    static ComVariant boolean(bool value);
    static ComVariant real(double value);
    static ComVariant text(std::string_view utf8);
    static ComVariant object(const ComObject& value);

    VARIANT& raw() { return value_; }
    const VARIANT& raw() const { return value_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Empty or null: what a component gives for a facet a response lacks.
    bool isEmpty() const;

    // Each throws PaymentError when the value cannot be taken as asked.
    int toInt() const;
    std::int64_t toInt64() const;
    bool toBool() const;
    double toDouble() const;
    // An empty or null value reads as an empty text.
    std::string toText() const;
    // An empty or null value reads as no object.
    ComObject toObject() const;
    // A date read in local time, broken down.
    std::tm toDateTime() const;
    // One-dimensional safe arrays, of any lower bound, of the element type
    // or of variants holding it; an empty or null value reads as no items.
    std::vector<std::string> toTexts() const;
    std::vector<ComObject> toObjects() const;

private:
    ComVariant converted(VARTYPE type) const;
    [[noreturn]] void wrongType() const;

    VARIANT value_;
    std::string name_;
};

} // namespace payment
