// Settings files are edited by hand in the shops: whatever they hold, reading
// must not crash, a rewrite must be stable, and a stored value must read back.

#include "framework/iniDocument.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

std::string expectedReading(std::string value)
{
    for (char& character : value) {
        if (character == '\r' || character == '\n')
            character = ' ';
    }
    const auto blank = [](char character) { return character == ' ' || character == '\t'; };
    while (!value.empty() && blank(value.back()))
        value.pop_back();
    size_t start = 0;
    while (start < value.size() && blank(value[start]))
        ++start;
    return value.substr(start);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::string value = provider.ConsumeRandomLengthString(64);
    const std::string file = provider.ConsumeRemainingBytesAsString();

    IniDocument document = IniDocument::parse(file);
    const std::optional<std::string> untouched = document.value("tarvik", "pdv");

    const std::string serialized = document.serialize();
    if (IniDocument::parse(serialized).serialize() != serialized)
        std::abort();

    document.setValue("fuzz", "chave", value);
    const IniDocument reread = IniDocument::parse(document.serialize());
    if (reread.value("fuzz", "chave") != expectedReading(value))
        std::abort();
    if (reread.value("tarvik", "pdv") != untouched)
        std::abort();
    return 0;
}
