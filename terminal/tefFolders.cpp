/*
 * Turns the platform's refusal of the configuration folder into two Portuguese texts, a short one
 * for the operator and a longer one for the installer.
 */
#include "terminal/tefFolders.h"

#include "framework/libFiles.h"
#include "platform/createdFiles.h"

std::optional<TefFolderRefusal> tef_folderrefusal()
{
    const std::optional<platform::FolderRefusal> refusal = platform::folderRefusal(file_configfolder());
    if (!refusal)
        return std::nullopt;
    // Without a group name there is no group to join, so the details carry the reason alone.
    if (refusal->group.empty())
        return TefFolderRefusal { "Este usuário não tem acesso às pastas do terminal; nada foi feito.",
            refusal->reason };
    const std::string group = "\"" + refusal->group + "\"";
    return TefFolderRefusal {
        "Este usuário não tem acesso às pastas do terminal, que são do grupo " + group + "; nada foi feito.",
        refusal->reason + "\r\nInclua o usuário no grupo " + group + " e entre de novo no sistema.",
    };
}
