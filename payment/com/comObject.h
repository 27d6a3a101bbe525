#pragma once

#include <oaidl.h>

#include <string>
#include <string_view>
#include <vector>

namespace payment {

class ComVariant;

// One object of the component, reached late-bound through IDispatch, and
// released when the last copy goes. A failed call throws PaymentError with
// the component's own text where it gives one.
class ComObject {
public:
    ComObject() = default;
    // Takes over the reference it is given.
    explicit ComObject(IDispatch* adopted, std::string className = {}) noexcept;
    ~ComObject();
    ComObject(const ComObject& other) noexcept;
    ComObject& operator=(const ComObject& other) noexcept;
    ComObject(ComObject&& other) noexcept;
    ComObject& operator=(ComObject&& other) noexcept;

    explicit operator bool() const { return object_ != nullptr; }
    IDispatch* get() const { return object_; }
    const std::string& className() const { return className_; }

    bool has(std::string_view name) const;
    void put(std::string_view name, ComVariant value) const;
    ComVariant read(std::string_view name) const;
    // The arguments in the order the method takes them.
    ComVariant call(std::string_view name, std::vector<ComVariant> arguments = {}) const;

private:
    ComVariant invoke(std::string_view name, WORD flags, std::vector<ComVariant>& arguments) const;
    std::string describe(std::string_view name) const;

    IDispatch* object_ = nullptr;
    std::string className_;
};

} // namespace payment
