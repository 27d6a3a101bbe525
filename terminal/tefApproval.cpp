/*
 * Asks the operator about the printed receipt in a modal dialog and turns the button that closed
 * it into apSim, apReimprime or apNao.
 */
#include "terminal/tefApproval.h"

#include "framework/libForms.h"

int tef_approval()
{
    TVJForm form;
    form.form_start("TRANSAÇÃO APROVADA", 550, 250, true, false, true);
    form.form_fillbuttons({ fbYes, fbNo, fbReprint }, { VK_RETURN, VK_ESCAPE, VK_F2 }, false);
    TLabel* label = form.form_addlabel("lbMensagem",
        "Transação aprovada! O comprovante foi impresso corretamente?\r\n\r\nClique em SIM para confirmar a "
        "transação, em NÃO para defazer a transação, ou em REIMPRIME para reimprimir o cupom.",
        220, fpFull);
    // Without a label the styling is skipped and the dialog still opens.
    if (label) {
        label->setAlignment(taCenter);
        label->setTag(tagSize16);
        label->setWordWrap(true);
        label->setLayout(tlCenter);
    }
    form.form_show();
    // Read before form_finish ends the form. A missing Form gives mrNone, which falls to the
    // default below and so ends as apNao.
    const int result = form.Form ? form.Form->ModalResult() : mrNone;
    form.form_finish();
    switch (result) {
    case mrYes:
        return apSim;
    case mrReprint:
        return apReimprime;
    default:
        return apNao;
    }
}
