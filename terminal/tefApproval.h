#pragma once

// Answers of the approval dialog.
constexpr int apSim = 0;
constexpr int apNao = 1;
constexpr int apReimprime = 2;

// Asks the operator whether the receipt printed correctly: SIM confirms, NÃO
// undoes, REIMPRIME prints again. A dialog closed otherwise counts as NÃO.
int tef_approval();
