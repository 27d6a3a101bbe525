/*
 * Words an error code by its portable errno meaning where it has one, else by its category's
 * message.
 */
#include "platform/systemErrorText.h"

namespace platform {

std::string systemErrorText(const std::error_code& error)
{
    const std::error_condition meaning = error.default_error_condition();
    if (meaning.category() == std::generic_category())
        return systemErrorText(meaning.value());
    return error.message();
}

} // namespace platform
