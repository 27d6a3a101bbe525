#pragma once

#include <QJsonObject>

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
std::optional<QJsonObject> readJsonStore(
    const std::string& path, const std::function<std::string(const std::string& problem)>& damagedMessage);

// Replaces the file whole; the new content is on the disk before the call
// returns, as a payment's state must survive a power cut.
void replaceJsonStore(const std::string& path, const QJsonObject& root);

} // namespace payment
