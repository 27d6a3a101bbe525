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
};

// Modes of tef_message.
constexpr int tmInformation = 0;
constexpr int tmError = 1;

// Shows the title and the text in the message window, creating it on the
// first call, lets pending window events run once (so that the cancel
// button works between two polls of an operation) and returns.
void tef_message(const std::string& title, const std::string& text, int mode);
