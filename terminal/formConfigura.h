#pragma once

#include "platform/lcl/bcControls.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/stdCtrls.h"

// The configuration window of "CONFIGURA": the tax numbers, the terminal
// number, the customer's copy and the receipt layout. It lives inside the
// main window, below its title; saving or cancelling ends the program.
class TfrConfigura : public TForm {
    Q_OBJECT

public:
    explicit TfrConfigura(TWinControl* parent);

    TPanel* Panel2;
    TLabel* Label2;
    TEdit* edCNPJEstabelecimento;
    TLabel* Label3;
    TEdit* edPDV;
    TLabel* Label4;
    TEdit* edCNPJAdquirente;
    TBCButton* btCupom;
    TCheckBox* ckViaCliente;
    TLabel* Label5;
    TPanel* Panel3;
    TBCButton* btCancela;
    TBCButton* btSalva;

    void btSalvaClick(TObject* sender);
    void btCancelaClick(TObject* sender);
    void btCupomClick(TObject* sender);
    // The keys the main window hands over while this window fills it: Esc
    // cancels, F2 saves, F3 opens the receipt layout.
    void FormKeyDown(TObject* sender, int& key, TShiftState shift);
};

class TfrPrincipal;

// Opens the configuration window inside the main window, with the stored
// settings.
void tef_showconfig(TfrPrincipal& principal);
