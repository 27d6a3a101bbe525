#include "framework/libSystem.h"

#include "framework/libString.h"
#include "framework/liblog.h"
#include "platform/lcl/application.h"
#include "platform/lcl/forms.h"
#include "platform/spooler/spooler.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view unit = "libSystem";
std::string comparable(const std::string& name)
{
    return str_upper(trimmedText(name));
}

} // namespace

int sys_printerindex(const std::string& name)
{
    // Stays -1 when no name matches or when the body fails, because log_traced reports the failure
    // and returns normally.
    int result = -1;
    log_traced(unit, "sys_printerindex", [&] {
        const std::string wanted = comparable(name);
        const std::vector<std::string> names = platform::spooler::printerNames();
        for (size_t index = 0; index < names.size(); ++index) {
            if (comparable(names[index]) == wanted) {
                result = static_cast<int>(index);
                // Leaves only the lambda; with duplicate names the first index wins.
                return;
            }
        }
    });
    return result;
}

bool sys_printerexists(int index)
{
    return log_traced(unit, "sys_printerexists", [&] {
        const std::vector<std::string> names = platform::spooler::printerNames();
        // The sign is tested before the cast, since -1 as size_t would become a huge value; an
        // empty name counts as no printer.
        return index >= 0 && static_cast<size_t>(index) < names.size() && !names[static_cast<size_t>(index)].empty();
    });
}

void sys_printername(int index, std::string& name)
{
    name.clear();
    log_traced(unit, "sys_printername", [&] {
        const std::vector<std::string> names = platform::spooler::printerNames();
        const bool exists
            = index >= 0 && static_cast<size_t>(index) < names.size() && !names[static_cast<size_t>(index)].empty();
        name = exists ? names[static_cast<size_t>(index)] : "impressora inválida";
    });
}

bool sys_printernameexists(const std::string& name)
{
    return sys_printerindex(name) >= 0;
}

void sys_printerport(int index, std::string& port)
{
    port.clear();
    log_traced(unit, "sys_printerport", [&] {
        // For a wrong index sys_printername gives a message text, which would otherwise be looked
        // up here as a printer's name.
        if (!sys_printerexists(index))
            return;
        std::string name;
        sys_printername(index, name);
        if (const auto details = platform::spooler::printerDetails(name))
            port = details->port;
    });
}

void sys_printernetname(int index, std::string& path)
{
    path.clear();
    log_traced(unit, "sys_printernetname", [&] {
        if (!sys_printerexists(index))
            return;
        std::string name;
        sys_printername(index, name);
        const auto details = platform::spooler::printerDetails(name);
        // A printer without a share name has no network path, so path stays empty.
        if (!details || trimmedText(details->shareName).empty())
            return;
        std::string computer;
        sys_computername(computer);
        path = platform::spooler::sharePath(computer, details->shareName);
    });
}

void sys_computername(std::string& name)
{
    name.clear();
    log_traced(unit, "sys_computername", [&] { name = platform::spooler::computerName(); });
}

void sys_limittomaximize(TForm* form)
{
    log_traced(unit, "sys_limittomaximize", [&] {
        if (!form)
            return;
        form->Constraints()->setMaxHeight(Screen().WorkAreaHeight());
        form->Constraints()->setMaxWidth(Screen().WorkAreaWidth());
    });
}
