/*
 * Holds the one definition of the flag dlg_dialog raises and lowers.
 */
#include "framework/libDialogsState.h"

bool DialogOpen = false;
