/*
 * Reads the client's settings from the deployment file, trimming each value and turning the two
 * folders into normalised paths. Field numbers are passed on without checking their form.
 */
#include "payment/tefDialSettings.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/libInifile.h"
#include "framework/textCodec.h"
#include "payment/deploymentSettings.h"

#include <filesystem>

namespace payment {
namespace {

std::string setting(const char* key, const char* defaultValue = "")
{
    return trimmedText(
        ini_loadstring(std::string(deploymentFileName), std::string(deploymentSection), key, defaultValue));
}

// A relative folder lies in the base folder, beside Configura and Logs.
std::string folderSetting(const char* key, const char* defaultValue)
{
    std::filesystem::path folder = fsPath(setting(key, defaultValue));
    // The first parent_path drops the trailing separator, the second the folder itself:
    // "C:/base/Configura/" becomes "C:/base", and "TEF_DIAL/REQ" then gives
    // "C:/base/TEF_DIAL/REQ".
    if (folder.is_relative())
        folder = fsPath(file_configfolder()).parent_path().parent_path() / folder;
    // Resolves "." and ".." by text alone, so the folder need not exist yet.
    return pathText(folder.lexically_normal());
}

} // namespace

TefDialSettings loadTefDialSettings()
{
    TefDialSettings settings;
    settings.requestFolder = folderSetting("tefdial_requisicao", "TEF_DIAL/REQ");
    settings.responseFolder = folderSetting("tefdial_resposta", "TEF_DIAL/RESP");
    settings.cardTypeField = setting("tefdial_campo_tipo_cartao");
    settings.financingField = setting("tefdial_campo_financiamento");
    settings.installmentsField = setting("tefdial_campo_parcelas");
    settings.brandField = setting("tefdial_campo_bandeira");
    settings.confirmationField = setting("tefdial_campo_confirmacao");
    return settings;
}

} // namespace payment
