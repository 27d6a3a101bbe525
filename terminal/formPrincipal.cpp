#include "terminal/formPrincipal.h"

#include "framework/libControls.h"
#include "framework/libForms.h"
#include "terminal/formConfigura.h"
#include "terminal/formMensagem.h"
#include "terminal/tefDispatch.h"

TfrPrincipal::TfrPrincipal()
{
    setName("frPrincipal");
    setCaption("Terminal PDV Tarvik");
    resize(550, 326);
    setBorderStyle(bsNone);
    setFormStyle(fsStayOnTop);
    setPosition(poScreenCenter);
    setKeyPreview(true);

    pnTitulo = new TBCPanel(this);
    pnTitulo->setName("pnTitulo");
    pnTitulo->setCaption("Pagamento da Conta");
    pnTitulo->setHeight(50);
    pnTitulo->setTag(tagSize20);
    pnTitulo->FontEx()->Height = 26;
    pnTitulo->setAlign(alTop);

    OnActivate = [this](TObject*) { FormActivate(); };
    OnKeyDown = [this](TObject* sender, int& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    OnKeyPress = [this](TObject* sender, std::string& key) { FormKeyPress(sender, key); };
    FormCreate();
}

void TfrPrincipal::FormCreate()
{
    // A tool window has no button in the task bar; the terminal stays a
    // helper window of the PDV.
    setShowInTaskBar(false);
}

void TfrPrincipal::FormActivate()
{
    tef_dispatch();
}

// The window previews every key; the window that fills it below the title
// decides what its keys do.
void TfrPrincipal::FormKeyDown(TObject* sender, int& key, TShiftState shift)
{
    if (auto* configura = findChild<TfrConfigura*>(QString(), Qt::FindDirectChildrenOnly))
        configura->FormKeyDown(sender, key, shift);
    if (auto* mensagem = findChild<TfrMensagem*>(QString(), Qt::FindDirectChildrenOnly))
        mensagem->FormKeyDown(sender, key, shift);
}

void TfrPrincipal::FormKeyPress(TObject*, std::string& key)
{
    ctr_entertab(this, key);
}
