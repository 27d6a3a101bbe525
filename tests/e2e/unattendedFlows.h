#pragma once

#include "e2e/terminalProcess.h"

#include <QJsonObject>

#include <string>
#include <vector>

// Unattended runs whose outcome must not depend on the window system: the
// same flow is run on the offscreen platform and on a real X desktop.

// The operator robot's lines of the journal, in order.
std::vector<QJsonObject> robotActions(const TerminalInstallation& till);

// Visual receipts on the shared raw queue, each shown in the preview first;
// the establishment's copy only.
void writePreviewedReceipts(const TerminalInstallation& till);

// The e-mail account of the base: a server on the loopback address, with
// that user and password, no TLS asked for; a limit on the exchange in
// seconds when one is given.
void writeMailAccount(const TerminalInstallation& till, int port, const std::string& user, const std::string& password,
    int limitSeconds = 0);

// A debit whose previewed receipt is first sent by e-mail (through the
// warning that no account exists and the account dialog), then printed from
// the preview, and then confirmed: the message must reach the tests' SMTP
// server with the receipt attached, one receipt must print, and the run must
// end approved with every step acted on. Needs the spooler.
void expectPreviewMailAndPrint(TerminalInstallation& till);
