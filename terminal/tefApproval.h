#pragma once

#include "terminal/tefOperator.h"

// Asks the operator whether the receipt printed correctly: SIM confirms, NÃO
// undoes, REIMPRIME prints again (apSim, apNao, apReimprime). A dialog
// closed otherwise counts as NÃO.
int tef_approval();
