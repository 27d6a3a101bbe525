/*
 * Fills TefDialSettings from the deployment settings, giving each key but the certification code a
 * default. The two folders pass through folderSetting, which anchors relative paths; the field
 * numbers and names are handed on as read.
 */
#include "payment/tefdial/tefDialSettings.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/libString.h"
#include "framework/textCodec.h"
#include "payment/deploymentSettings.h"

#include <filesystem>

namespace payment {
namespace {

// A relative folder lies in the base folder, beside Configura and Logs.
std::string folderSetting(const char* key, const char* defaultValue)
{
    std::filesystem::path folder = fsPath(deploymentSetting(key, defaultValue));
    // The configuration folder's path ends in a separator, so the first parent_path only drops
    // that and the second goes up a level: "/base/Configura/" gives "/base/Configura", then
    // "/base", and the default becomes "/base/TEF_DIAL/REQ". An absolute folder skips this step.
    if (folder.is_relative())
        folder = fsPath(file_configfolder()).parent_path().parent_path() / folder;
    // Normalising works on the text alone, so the folder need not exist yet.
    return pathText(folder.lexically_normal());
}

} // namespace

TefDialSettings loadTefDialSettings()
{
    TefDialSettings settings;
    settings.requestFolder = folderSetting("tefdial_requisicao", "TEF_DIAL/REQ");
    settings.responseFolder = folderSetting("tefdial_resposta", "TEF_DIAL/RESP");
    settings.cardTypeField = deploymentSetting("tefdial_campo_tipo_cartao", "731-000");
    settings.financingField = deploymentSetting("tefdial_campo_financiamento", "732-000");
    settings.installmentsField = deploymentSetting("tefdial_campo_parcelas", "018-000");
    settings.brandField = deploymentSetting("tefdial_campo_bandeira", "040-000");
    settings.confirmationField = deploymentSetting("tefdial_campo_confirmacao", "729-000");
    settings.softwareHouse = deploymentSetting("tefdial_empresa_automacao", "Terminal PDV Tarvik");
    settings.certificationCode = deploymentSetting("tefdial_codigo_certificacao");
    const std::string notices = deploymentSetting("tefdial_notificacoes", "sim");
    // Typed with its accent or without.
    settings.folderNotices = !sameAsciiName(notices, "nao") && !sameAsciiName(notices, "não");
    return settings;
}

} // namespace payment
