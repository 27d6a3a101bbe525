#include "terminal/tefResult.h"

#include "framework/textCodec.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/libInifile.h"
#include "terminal/formMensagem.h"

#include <filesystem>

namespace {
void removeQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(fsPath(path), ignored);
}

} // namespace

void tef_saveresult(bool success)
{
    removeQuietly(file_configfolder() + resultFileName);
    ini_savestring(resultFileName, "retorno", "sucesso", success ? "sim" : "nao");
}

void tef_saveresultkey(const std::string& key, const std::string& value)
{
    if (!isBlankText(value))
        ini_savestring(resultFileName, "retorno", key, value);
}

void tef_savemessage(const std::string& fileName, const std::string& text)
{
    if (isBlankText(text) || isBlankText(fileName))
        return;
    const std::string path = file_configfolder() + fileName;
    removeQuietly(path);
    file_write(path, text);
}

void tef_error(const std::string& text)
{
    tef_savemessage(messageFileName, text);
    tef_message("ERRO", text, tmError);
}
