/*
 * Holds the process's single TefState, built on first use; a reset assigns over it, so references
 * stay valid.
 */
#include "terminal/tefState.h"

TefState& tef_state()
{
    static TefState state;
    return state;
}

void tef_resetstate()
{
    tef_state() = TefState {};
}

payment::PaymentClient& tef_client()
{
    if (!tef_state().client)
        throw payment::PaymentError("O cliente de pagamento não foi criado.");
    return *tef_state().client;
}
