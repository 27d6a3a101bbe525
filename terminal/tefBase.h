#pragma once

#include "platform/fileLock.h"

#include <optional>

// One terminal per base: the lock on the configuration folder is held for
// the whole run and dropped by the system however the run ends. A second
// copy started on the base (a double start by the PDV) touches none of the
// first one's files.

inline constexpr const char* anotherCopyRunsMessage
    = "Já existe um pagamento em andamento neste terminal. Aguarde a conclusão dele antes de iniciar outra "
      "operação.";

struct TefBaseHold {
    // Empty when another copy holds the base, or when the folder could not
    // be locked at all (logged: the run goes on as it would have without
    // the lock).
    std::optional<platform::FileLock> lock;
    bool anotherCopyRuns = false;
};

// Takes the base for this run. Once it is held, the copies of files that a
// killed run was replacing are removed: nobody else is writing them.
TefBaseHold tef_holdbase();
