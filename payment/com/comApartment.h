#pragma once

namespace payment {

// COM initialised on this thread, as a single-threaded apartment (the
// component's objects live in the terminal's thread), for as long as this
// object lives.
class ComApartment {
public:
    // Throws PaymentError when COM cannot be initialised.
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_ = false;
};

} // namespace payment
