#pragma once

#include "payment/paymentClient.h"
#include "payment/strictJson.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The JSON shape of an iteration response, shared by the journal, which
// writes it, and the simulator's scenarios, which are read in it: a journal
// line's result can be pasted into a scenario as it stands.

namespace payment {

Json responseToJson(const IterationResponse& response);

// Dates and times are written YYYY-MM-DDTHH:MM:SS, local time.
std::string formatDateTime(const std::tm& dateTime);
std::optional<std::tm> parseDateTime(std::string_view text);

} // namespace payment
