#include "platform/spooler/cupsDestinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <iterator>
#include <strings.h>

// Asked of the scheduler with only the attributes the list needs. The
// client's own listing (cupsGetDests2) also asks for the default printer's
// whole description without naming any attribute, twice, and reads it a
// few bytes at a time at a cost that depends on how much of it has arrived;
// it adds the printers it finds on the network that nobody installed, which
// no job of this program could reach under their names.
namespace platform::spooler {

std::vector<std::string> cupsQueueNames()
{
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const attributes[] = { "printer-name" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        static_cast<int>(std::size(attributes)), nullptr, attributes);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    std::vector<std::string> names;
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return names;
    for (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); attribute;
         attribute = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
        names.emplace_back(ippGetString(attribute, 0, nullptr));
    ippDelete(response);
    // As the client sorts its destinations.
    std::stable_sort(names.begin(), names.end(),
        [](const std::string& left, const std::string& right) { return strcasecmp(left.c_str(), right.c_str()) < 0; });
    return names;
}

int cupsCurrentQueue(const std::vector<std::string>& names)
{
    if (names.empty())
        return -1;
    // The client's own choice of default, asked of the scheduler by name with
    // a short list of attributes. An instance is an option preset of a
    // queue, not a printer of its own.
    cups_dest_t* chosen = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!chosen)
        return 0;
    auto found = names.end();
    if (!chosen->instance)
        found = std::find_if(names.begin(), names.end(),
            [&](const std::string& name) { return strcasecmp(name.c_str(), chosen->name) == 0; });
    cupsFreeDests(1, chosen);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

} // namespace platform::spooler
