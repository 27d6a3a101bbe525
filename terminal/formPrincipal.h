#pragma once

#include "platform/lcl/bcControls.h"
#include "platform/lcl/forms.h"

// The main window: a frameless, always-on-top window with a title panel,
// kept out of the task bar; the message and configuration windows fill it
// below the title. Its first activation runs the command of the command line.
class TfrPrincipal : public TForm {
    Q_OBJECT

public:
    TfrPrincipal();

    TBCPanel* pnTitulo;

    void FormCreate();
    void FormActivate();
    void FormKeyDown(TObject* sender, int& key, TShiftState shift);
    void FormKeyPress(TObject* sender, std::string& key);
};
