// Receipt lines come from the payment provider: accent removal and alignment
// must take any bytes and keep their promises about the result.

#include "framework/libString.h"
#include "framework/textCodec.h"
#include "fuzzInstallation.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useFuzzInstallation();
    FuzzedDataProvider provider(data, size);
    const int width = provider.ConsumeIntegralInRange(-4, 200);
    const int alignment = provider.ConsumeIntegralInRange(-1, 3);
    const int start = provider.ConsumeIntegralInRange(-2, 64);
    const int count = provider.ConsumeIntegralInRange(-2, 64);
    const std::string fill = provider.ConsumeRandomLengthString(4);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    const std::string plain = str_removeacento(text);
    for (const char character : plain) {
        const bool allowed
            = character == '\b' || character == '\n' || character == '\r' || (character >= 32 && character <= 126);
        if (!allowed)
            std::abort();
    }
    if (str_length(plain) != str_length(text))
        std::abort();

    const std::string aligned = str_alinha(text, width, alignment, fill);
    // Malformed pieces can join into one character when put side by side, so
    // the exact width holds for well-formed texts only.
    const bool pads = width > 0 && !fill.empty() && alignment >= taLeftJustify && alignment <= taCenter
        && utf8::isValid(text) && utf8::isValid(fill);
    const int alignedLength = str_length(aligned);
    if (alignedLength > std::max(width, 0) || (pads && alignedLength != width))
        std::abort();

    if (utf8::isValid(text) && !utf8::isValid(str_upper(text)))
        std::abort();
    str_proper(text);
    std::string deleted = text;
    str_delete(deleted, start, count);
    const size_t keptAndCopied = static_cast<size_t>(str_length(deleted) + str_length(str_copy(text, start, count)));
    if (utf8::isValid(text) && keptAndCopied != static_cast<size_t>(str_length(text)))
        std::abort();
    str_pos(fill, text);
    return 0;
}
