#pragma once

#include "tools/certifica/caseOutcome.h"
#include "tools/certifica/casePeers.h"
#include "tools/certifica/caseScript.h"
#include "tools/certifica/faultyPrinter.h"

#include <functional>
#include <optional>
#include <string>

// One case run from start to end: a fresh installation, the peer begun, each
// step run as the PDV runs the program, what it left checked against the
// case, and the evidence kept in the report's folder.
namespace certifica {

struct KitSettings {
    // The installation under test (its bin/teftarvik, and for a real peer
    // its Configura).
    std::string installation;
    // The report's folder; each case's evidence goes to casos/<script>/<id>.
    std::string report;
    // Where the cases' installations are made (and removed).
    std::string work;
    int stepLimitSeconds = 120;
    // Pictures of the desktop while each step runs (the terminal's windows
    // on the real screen).
    bool pictures = false;
    // The printer of unattended runs (assisted runs print on the shop's own).
    std::optional<FaultyPrinter> printer;
    // Assisted runs: told the case before it starts; false skips it.
    std::function<bool(const CertificationCase&, const std::string& script)> beforeCase;
    // Assisted runs: told each step before it runs.
    std::function<void(const CaseStep&, size_t number)> beforeStep;
    // Assisted runs: a yes-or-no question to the person at the till, about
    // what the kit cannot see (the shop's printer).
    std::function<bool(const std::string& question)> askPerson;
};

CaseOutcome runCase(
    const CaseScript& script, size_t scriptIndex, const CertificationCase& item, CasePeer& peer, KitSettings& settings);

} // namespace certifica
