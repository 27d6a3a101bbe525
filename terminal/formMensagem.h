#pragma once

#include "platform/lcl/bcControls.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/stdCtrls.h"

#include <string>

// The message window: the progress and the errors of an operation, and the
// operator's cancel. It lives inside the main window, below its title.
class TfrMensagem : public TForm {
    Q_OBJECT

public:
    explicit TfrMensagem(TWinControl* parent);

    TPanel* Panel1;
    TImage* imIcon;
    TLabel* lbMensagem;
    TPanel* pnBotao;
    TBCButton* btFecha;

    void btFechaClick(TObject* sender);
    // The keys the main window hands over while this window fills it: Esc
    // is the cancel button's.
    void FormKeyDown(TObject* sender, int& key, TShiftState shift);
};

class TfrPrincipal;

// Shows the title and the text in the message window inside the main
// window, creating it on the first call. Modes are those of tef_message.
void tef_showmessage(TfrPrincipal& principal, const std::string& title, const std::string& text, int mode);
