/*
 * Reads and writes single INI settings as text, 32-bit integers and booleans. A load parses the
 * file and looks up one key; a save parses it, changes that key and hands the whole serialized
 * document to the file replacement. The public functions differ in the conversion between stored
 * text and value, and the loaders also decide when the caller's default applies. They run inside
 * log_traced under their own names.
 */
#include "framework/libInifile.h"

#include "framework/decimalText.h"
#include "framework/fileIo.h"
#include "framework/iniDocument.h"
#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "framework/textCodec.h"
#include "platform/fileReplace.h"

namespace {

constexpr std::string_view unit = "libInifile";

std::optional<std::string> storedValue(const std::string& fileName, const std::string& section, const std::string& key)
{
    // A file that yields no bytes and a key that is absent both end as nullopt, so the loaders
    // give the default in either case.
    const std::optional<std::string> bytes = readFileBytes(ini_path(fileName));
    if (!bytes)
        return std::nullopt;
    return IniDocument::parse(*bytes).value(section, key);
}

void storeValue(
    const std::string& fileName, const std::string& section, const std::string& key, const std::string& value)
{
    const std::string path = ini_path(fileName);
    const std::optional<std::string> bytes = readFileBytes(path);
    // Starting from the parsed document keeps the other keys while one changes. With no bytes to
    // parse it starts empty, so the first save to a new file holds this key alone.
    IniDocument document = bytes ? IniDocument::parse(*bytes) : IniDocument();
    document.setValue(section, key, value);
    platform::replaceFile(path, document.serialize(), platform::Durability::Synced);
}

// Values the program wrote are UTF-8; values typed in a Windows editor are
// Windows-1252. Bytes that are not valid UTF-8 can only be the latter.
std::string storedText(const std::string& bytes)
{
    return utf8::isValid(bytes) ? bytes : cp1252::toUtf8(bytes);
}

} // namespace

std::string ini_path(const std::string& fileName)
{
    return file_configfolder() + fileName;
}

int ini_loadinteger(const std::string& fileName, const std::string& section, const std::string& key, int defaultValue)
{
    return log_traced(unit, "ini_loadinteger", [&] {
        const std::optional<std::string> stored = storedValue(fileName, section, key);
        // Stored text that is not a 32-bit decimal number counts as missing and gives the default.
        const std::optional<int> number = stored ? parseDecimalInt32(*stored) : std::nullopt;
        return number.value_or(defaultValue);
    });
}

void ini_saveinteger(const std::string& fileName, const std::string& section, const std::string& key, int value)
{
    log_traced(unit, "ini_saveinteger", [&] { storeValue(fileName, section, key, std::to_string(value)); });
}

std::string ini_loadstring(
    const std::string& fileName, const std::string& section, const std::string& key, const std::string& defaultValue)
{
    // The default passes through storedText as well: UTF-8 comes back unchanged, other bytes are
    // converted from Windows-1252.
    return log_traced(
        unit, "ini_loadstring", [&] { return storedText(storedValue(fileName, section, key).value_or(defaultValue)); });
}

void ini_savestring(
    const std::string& fileName, const std::string& section, const std::string& key, const std::string& value)
{
    log_traced(unit, "ini_savestring", [&] { storeValue(fileName, section, key, value); });
}

bool ini_loadbool(const std::string& fileName, const std::string& section, const std::string& key, bool defaultValue)
{
    return log_traced(unit, "ini_loadbool", [&] {
        const std::optional<std::string> stored = storedValue(fileName, section, key);
        // An empty value is treated like an absent key; it also has no first character to test
        // below.
        if (!stored || stored->empty())
            return defaultValue;
        // The first character alone decides: "1" and "10" are true, "0" and "true" are false.
        return stored->front() == '1';
    });
}

void ini_savebool(const std::string& fileName, const std::string& section, const std::string& key, bool value)
{
    log_traced(unit, "ini_savebool", [&] { storeValue(fileName, section, key, value ? "1" : "0"); });
}
