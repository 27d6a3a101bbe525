/*
 * Turns deployment entries into the names and identifiers by which the component's classes are
 * found, one identifier slot for each entry of comClassNames.
 */
#include "payment/com/comSettings.h"

#include "payment/deploymentSettings.h"

#include <algorithm>
#include <cctype>

namespace payment {

std::string ComSettings::progId(std::string_view className) const
{
    return prefix + std::string(className);
}

const std::string& ComSettings::classId(std::string_view className) const
{
    static const std::string none;
    // A class's position in comClassNames is also its position in classIds, so both must keep the
    // same order. A name outside the list gets the static empty text, which outlives the returned
    // reference.
    const auto found = std::find(comClassNames.begin(), comClassNames.end(), className);
    return found == comClassNames.end() ? none : classIds[static_cast<size_t>(found - comClassNames.begin())];
}

std::string comClassIdSetting(std::string_view className)
{
    std::string key = "com_clsid_";
    for (const char letter : className)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return key;
}

ComSettings loadComSettings()
{
    ComSettings settings;
    settings.prefix = deploymentSetting("com_prefixo", comDefaultPrefix);
    for (size_t index = 0; index < comClassNames.size(); ++index)
        settings.classIds[index] = deploymentSetting(comClassIdSetting(comClassNames[index]).c_str());
    return settings;
}

} // namespace payment
