/*
 * Loads a JSON object from a file, looks up its members and writes the whole object back. Loading
 * is strict: text that does not parse, or a document that is no object, throws. Lookup is lenient:
 * the store readers go through memberOf and fall back to a default, so they can be nested without
 * checking each level.
 */
#include "payment/jsonStore.h"

#include "framework/fileIo.h"
#include "payment/jsonText.h"
#include "payment/paymentClient.h"
#include "platform/fileReplace.h"

#include <cmath>
#include <limits>

namespace payment {

namespace {

const Json* memberOf(const Json& object, const char* name)
{
    // A value that is not an object counts as having no members, so a reader given an array or a
    // number returns its default.
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// The number as a whole one of the integer type, if it is one.
template <typename Integer> std::optional<Integer> wholeNumber(const Json* value)
{
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    // is_number_integer() is also true for unsigned values. They go to the branch below, because
    // one above the signed 64-bit range would turn negative if read as signed.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        const std::int64_t number = value->get<std::int64_t>();
        if (number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max())
            return std::nullopt;
        return static_cast<Integer>(number);
    }
    if (value->is_number_unsigned()) {
        const std::uint64_t number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))
            return std::nullopt;
        return static_cast<Integer>(number);
    }
    // A float counts when it has no fraction: 3.0 passes, 3.5 does not. NaN fails as unequal to
    // itself, and infinities fail the bounds. The negated minimum is exact as a double, whereas
    // the 64-bit maximum would round up to 2^63 and let that value through to an overflowing cast.
    const double number = value->get<double>();
    // The upper bound is exclusive: 2^63 is a double but no 64-bit integer.
    if (number != std::floor(number) || number < static_cast<double>(std::numeric_limits<Integer>::min())
        || number >= -static_cast<double>(std::numeric_limits<Integer>::min()))
        return std::nullopt;
    return static_cast<Integer>(number);
}

} // namespace

std::optional<Json> readJsonStore(
    const std::string& path, const std::function<std::string(const std::string& problem)>& damagedMessage)
{
    const std::optional<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    Json document;
    try {
        document = Json::parse(*bytes);
    } catch (const Json::parse_error& error) {
        // The parser's text starts with a tag such as "[json.exception.parse_error.101] "; what
        // follows the first "] " is kept.
        std::string problem = error.what();
        // Without the library's tag: the message is for a person.
        if (const std::size_t tag = problem.find("] "); tag != std::string::npos)
            problem.erase(0, tag + 2);
        throw PaymentError(damagedMessage(problem));
    }
    if (!document.is_object())
        throw PaymentError(damagedMessage("o arquivo não é um objeto JSON"));
    return document;
}

void replaceJsonStore(const std::string& path, const Json& root)
{
    // The text is complete before replaceFile is called, so a failure while building it leaves the
    // old file in place.
    platform::replaceFile(path, indentedJsonDocument(root), platform::Durability::Synced);
}

const Json& storeObject(const Json& object, const char* name)
{
    // Static, because the caller gets a reference. When the member is found, the reference points
    // into the caller's document and lasts only as long as that value does.
    static const Json empty = Json::object();
    const Json* value = memberOf(object, name);
    return value != nullptr && value->is_object() ? *value : empty;
}

const Json& storeArray(const Json& object, const char* name)
{
    static const Json empty = Json::array();
    const Json* value = memberOf(object, name);
    return value != nullptr && value->is_array() ? *value : empty;
}

std::string storeText(const Json& object, const char* name)
{
    const Json* value = memberOf(object, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

bool storeFlag(const Json& object, const char* name)
{
    const Json* value = memberOf(object, name);
    // Only a JSON boolean counts: 1 or "true" reads as false.
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

double storeNumber(const Json& object, const char* name)
{
    const Json* value = memberOf(object, name);
    return value != nullptr && value->is_number() ? value->get<double>() : 0;
}

std::int64_t storeInteger(const Json& object, const char* name, std::int64_t otherwise)
{
    return wholeNumber<std::int64_t>(memberOf(object, name)).value_or(otherwise);
}

int storeInt(const Json& object, const char* name, int otherwise)
{
    // The range is that of int: 3000000000 reads as `otherwise` here, while storeInteger returns
    // it.
    return wholeNumber<int>(memberOf(object, name)).value_or(otherwise);
}

} // namespace payment
