#pragma once

#include "e2e/terminalProcess.h"

#include <QJsonObject>
#include <QProcess>

#include <string>
#include <vector>

// The stand-in payment manager (teftarvik_gerenciador) answering in the
// TEF Dial folders of an installation, in a process of its own, for the life
// of the object. The installation's deployment names the TEF Dial client
// with its default folders, TEF_DIAL/REQ and TEF_DIAL/RESP of the base.
class StandInManager {
public:
    // The script as its JSON text; "{}" answers everything. Its windows go
    // to the offscreen platform unless it runs on a real desktop.
    explicit StandInManager(const TerminalInstallation& till, const std::string& script = "{}", bool onDesktop = false);
    ~StandInManager();
    StandInManager(const StandInManager&) = delete;
    StandInManager& operator=(const StandInManager&) = delete;

    // Every request it took, in order, its fields by name.
    std::vector<QJsonObject> requests() const;
    // The operations of those requests ("ATV", "CRT", ...).
    std::vector<std::string> operations() const;
    // The requests of one operation.
    std::vector<QJsonObject> requestsOf(const std::string& operation) const;

private:
    const TerminalInstallation& till_;
    QProcess process_;
};

// The deployment file naming the TEF Dial client, with the fields of card
// type, financing and instalments set.
void writeTefDialDeployment(const TerminalInstallation& till, const std::string& operatorSteps = {});

// A field of a request, or an empty text.
std::string requestField(const QJsonObject& request, const char* field);
