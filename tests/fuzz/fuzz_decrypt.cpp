// Code texts come from "email.ini", which a person may have edited: any text
// must decrypt without a crash, and what was encrypted must come back.

#include "framework/libcrypt.h"
#include "framework/textCodec.h"
#include "fuzzInstallation.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    useFuzzInstallation();
    const std::string input(reinterpret_cast<const char*>(data), size);
    cry_decrypt(input);

    // The keyed step works modulo 255, so bytes 0 and 255 can come back as
    // each other: UTF-8 never holds 255, and no typed password holds a NUL.
    const bool typable = utf8::isValid(input) && input.find('\0') == std::string::npos;
    if (typable && cry_decrypt(cry_encrypt(input)) != input)
        std::abort();
    return 0;
}
