#pragma once

#include "tools/certifica/caseInstallation.h"
#include "tools/certifica/caseScript.h"

#include <memory>
#include <string>
#include <vector>

// What stands behind the terminal's client in a case: our stand-ins, each
// driven by the case's script of it, or the real manager or library a
// deployment names, with a person at the till.
namespace certifica {

// The tax numbers an unattended case's till is set up with (the shop's is
// also what the stand-in library is configured with); all pass their check
// digits.
inline constexpr const char* standInShopCnpj = "11222333000181";
inline constexpr const char* standInAcquirerCnpj = "11444777000161";
inline constexpr const char* standInSoftwareHouseCnpj = "11444777000161";

class CasePeer {
public:
    virtual ~CasePeer() = default;
    // The client the terminal's deployment names for it.
    virtual std::string client() const = 0;
    // How the report names what stood behind the client.
    virtual std::string description() const = 0;
    // Whether the kit's operator robot plays the cashier (our stand-ins), or
    // a person does (a real peer).
    virtual bool unattended() const { return true; }

    // Writes the deployment and the peer's own files for the case, and
    // starts whatever runs beside the terminal. The part is nothing for a
    // real peer.
    virtual void begin(CaseInstallation& installation, const PeerPart* part) = 0;
    // The scenario the robot's steps are added to for each step.
    virtual nlohmann::json scenario(const PeerPart* part) const;
    // Stops what begin() started.
    virtual void end() { }
    // What the peer saw, in order, in the terms of the case files' "viu".
    virtual std::vector<std::string> seen(const CaseInstallation& installation) const;
    // Files of the installation kept as the peer's evidence.
    struct File {
        std::string label;
        std::string path;
        // Its text is in Windows-1252, as the TEF Dial files are.
        bool windows1252 = false;
    };
    virtual std::vector<File> evidence(const CaseInstallation& installation) const;
};

// The simulator built into the terminal, with the case's scenario.
std::unique_ptr<CasePeer> simulatorPeer();
// The stand-in TEF Dial manager (bin/teftarvik_gerenciador of the
// installation under test) in the case's TEF Dial folders.
std::unique_ptr<CasePeer> tefDialStandIn(const std::string& managerProgram);
// The stand-in interactive TEF library at that path.
std::unique_ptr<CasePeer> cliSiTefStandIn(const std::string& library);
// The manager or library of the installation's own deployment: its
// settings are copied into each case, and a person plays the cashier.
std::unique_ptr<CasePeer> realPeer(const std::string& sourceInstallation, const std::string& client);

} // namespace certifica
