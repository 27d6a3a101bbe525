#include "platform/spooler/cupsDestinations.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <sys/stat.h>

namespace platform::spooler {
namespace {

CupsDestinations listDestinations()
{
    cups_dest_t* list = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list);
    CupsDestinations destinations;
    int defaultPosition = -1;
    for (int index = 0; index < count; ++index) {
        const cups_dest_t& destination = list[index];
        if (destination.instance)
            continue;
        if (destination.is_default && defaultPosition < 0)
            defaultPosition = static_cast<int>(destinations.names.size());
        destinations.names.emplace_back(destination.name);
    }
    cupsFreeDests(count, list);
    destinations.current = defaultPosition >= 0 ? defaultPosition : destinations.names.empty() ? -1 : 0;
    return destinations;
}

void addFileMark(std::string& mark, const std::string& path)
{
    struct stat status { };
    mark += '\n';
    if (::stat(path.c_str(), &status) == 0)
        mark += std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) + " "
            + std::to_string(status.st_size);
}

// What a listing depends on, but for printers found on the network: the
// scheduler's queues by name with the one it takes as default (the client
// asks the scheduler for everything it knows of that printer, read a few
// bytes at a time, and the receipt printer lists the destinations several
// times per receipt), the variables that name the user's own default, and
// the option files that may name it too. Nothing when the scheduler does
// not answer.
std::optional<std::string> listingMark()
{
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const attributes[] = { "printer-name", "printer-type" };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        static_cast<int>(std::size(attributes)), nullptr, attributes);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return std::nullopt;
    std::string mark;
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (!name)
            mark += '\n'; // the next printer
        else if (std::strcmp(name, "printer-name") == 0)
            mark += ippGetString(attribute, 0, nullptr);
        else if (std::strcmp(name, "printer-type") == 0 && (ippGetInteger(attribute, 0) & CUPS_PRINTER_DEFAULT))
            mark += " *";
    }
    ippDelete(response);
    for (const char* variable : { "LPDEST", "PRINTER" }) {
        mark += '\n';
        if (const char* value = std::getenv(variable))
            mark += value;
    }
    const char* serverRoot = std::getenv("CUPS_SERVERROOT");
    addFileMark(mark, std::string(serverRoot ? serverRoot : "/etc/cups") + "/lpoptions");
    if (const char* home = std::getenv("HOME"))
        addFileMark(mark, std::string(home) + "/.cups/lpoptions");
    return mark;
}

} // namespace

const CupsDestinations& cupsDestinations()
{
    static CupsDestinations listed;
    static std::optional<std::string> listedMark;
    // Taken before listing: a change in between lists again next time.
    std::optional<std::string> mark = listingMark();
    if (!mark || !listedMark || *mark != *listedMark) {
        listed = listDestinations();
        listedMark = std::move(mark);
    }
    return listed;
}

} // namespace platform::spooler
