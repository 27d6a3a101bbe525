#pragma once

// Settles what an earlier run left in flight at the provider (see
// tefPending.h), before a new operation starts. Runs after the
// authentication, as it talks to the provider:
//
//   started, approved, undoing   undone (an answer of 5, nothing waiting,
//                                means not charged either)
//   confirming                   undone; when nothing was waiting any more,
//                                the confirmation may have reached the
//                                provider: reported as uncertain
//   confirmed                    reported: the PDV may not have recorded it
//
// The operator sees what became of it in the message window, the PDV finds
// it in the message file, and the log keeps it. True when nothing is left
// unsettled; otherwise the failure is reported and the new operation must
// not start, so that its own record cannot take the old one's place.
bool tef_recover();
