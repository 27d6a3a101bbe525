#pragma once

#include "payment/strictJson.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The frame of a client's store: one JSON object in a file of the
// configuration folder, only ever replaced as a whole, so that a reader sees
// one saved state without taking a lock. What the object holds is each
// client's own.

namespace payment {

// The store's object, or nothing when there is no file. A file that is no
// JSON object throws PaymentError with the text the client gives for the
// parser's problem, rather than being overwritten.
std::optional<Json> readJsonStore(
    const std::string& path, const std::function<std::string(const std::string& problem)>& damagedMessage);

// Replaces the file whole; the new content is on the disk before the call
// returns, as a payment's state must survive a power cut.
void replaceJsonStore(const std::string& path, const Json& root);

// A store is the program's own file: a member that is missing or of another
// type, after a hand edit or from another version, reads as its type's
// empty value (or the one given) instead of stopping the program.
const Json& storeObject(const Json& object, const char* name);
const Json& storeArray(const Json& object, const char* name);
std::string storeText(const Json& object, const char* name);
bool storeFlag(const Json& object, const char* name);
double storeNumber(const Json& object, const char* name);
// A whole number in range; any other value reads as `otherwise`.
std::int64_t storeInteger(const Json& object, const char* name, std::int64_t otherwise = 0);
int storeInt(const Json& object, const char* name, int otherwise = 0);

} // namespace payment
