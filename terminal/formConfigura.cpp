/*
 * Builds the settings form, fills it from the stored configuration and writes it back on saving.
 * tef_showconfig finds or creates the window, reloads the settings into the shared state and
 * copies them to the fields; btSalvaClick copies the fields back to that state, stores it and ends
 * the program. The receipt layout goes its own way, through a TVJReportCupom with its own ini
 * file, and leaves these fields alone.
 */
#include "terminal/formConfigura.h"

#include "framework/libForms.h"
#include "framework/libIcones.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "framework/libReport.h"
#include "platform/lcl/application.h"
#include "terminal/formPrincipal.h"
#include "terminal/tefConfig.h"
#include "terminal/tefState.h"
#include "terminal/terminalLook.h"

namespace {

TLabel* placedLabel(TWinControl* parent, const char* name, const char* caption, int left, int top)
{
    auto* label = new TLabel(parent);
    label->setName(name);
    label->setCaption(caption);
    label->setLeft(left);
    label->setTop(top);
    return label;
}

TEdit* placedEdit(TWinControl* parent, const char* name, int left, int top)
{
    auto* edit = new TEdit(parent);
    edit->setName(name);
    // One width serves both columns: a field at 24 ends at 272, the next starts at 280 and ends at
    // 528, inside the form's 550.
    edit->SetBounds(left, top, 248, 23);
    return edit;
}

TEdit* placedDigitsEdit(TWinControl* parent, const char* name, int left, int top)
{
    TEdit* edit = placedEdit(parent, name, left, top);
    // The terminal number is still read and stored as text, so leading zeros stay as typed.
    edit->setNumbersOnly(true);
    return edit;
}

// A CNPJ field takes digits and letters, since the first twelve characters
// of a CNPJ may be letters, upper-cased as the number is written; the
// punctuation stays out, as it did when the field took digits only.
TEdit* placedTaxNumberEdit(TWinControl* parent, const char* name, int left, int top)
{
    TEdit* edit = placedEdit(parent, name, left, top);
    edit->setAllowedCharacters("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    edit->setCharCase(ecUppercase);
    return edit;
}

TBCButton* terminalButton(TWinControl* parent, const char* name, const char* caption, int width, int height)
{
    auto* button = new TBCButton(parent);
    button->setName(name);
    button->setCaption(caption);
    button->setWidth(width);
    button->setHeight(height);
    // The tag carries the text size, which takes effect when the theme is applied to the window.
    button->setTag(tagSize12);
    setTerminalButtonLook(button);
    return button;
}

} // namespace

TfrConfigura::TfrConfigura(TWinControl* parent)
    : TForm(parent)
{
    setName("frConfigura");
    // Only a starting size: tef_showconfig aligns the form to fill the room the main window leaves
    // it.
    resize(550, 258);

    Panel3 = new TPanel(this);
    Panel3->setName("Panel3");
    Panel3->setBevelOuter(bvNone);
    // Exactly a button's 64 pixels plus its margin of 3 above and below.
    Panel3->setHeight(70);
    Panel3->setAlign(alBottom);

    btCancela = terminalButton(Panel3, "btCancela", "CANCELA ESC", 150, 64);
    btCancela->BorderSpacing()->setAround(3);
    btCancela->OnClick = [this](TObject* sender) { btCancelaClick(sender); };
    btCancela->setAlign(alRight);
    btSalva = terminalButton(Panel3, "btSalva", "SALVA F2", 150, 64);
    btSalva->BorderSpacing()->setAround(3);
    btSalva->OnClick = [this](TObject* sender) { btSalvaClick(sender); };
    btSalva->setAlign(alRight);

    Panel2 = new TPanel(this);
    Panel2->setName("Panel2");
    Panel2->setBevelOuter(bvNone);
    Panel2->setColor(clWhite);
    Panel2->setAlign(alClient);

    Label2 = placedLabel(Panel2, "Label2", "CNPJ do Estabelecimento:", 24, 16);
    edCNPJEstabelecimento = placedTaxNumberEdit(Panel2, "edCNPJEstabelecimento", 24, 38);
    Label3 = placedLabel(Panel2, "Label3", "Número do PDV:", 280, 16);
    edPDV = placedDigitsEdit(Panel2, "edPDV", 280, 38);
    Label4 = placedLabel(Panel2, "Label4", "CNPJ do Adquirente:", 24, 71);
    edCNPJAdquirente = placedTaxNumberEdit(Panel2, "edCNPJAdquirente", 24, 93);

    btCupom = terminalButton(Panel2, "btCupom", "CONFIGURA CUPOM F3", 248, 50);
    // terminalButton gives only a size; this also places the button in the second column, level
    // with the acquirer's label.
    btCupom->SetBounds(280, 71, 248, 50);
    btCupom->OnClick = [this](TObject* sender) { btCupomClick(sender); };

    ckViaCliente = new TCheckBox(Panel2);
    ckViaCliente->setName("ckViaCliente");
    ckViaCliente->setCaption("Imprime via do cliente");
    ckViaCliente->SetBounds(24, 127, 248, ckViaCliente->height());

    Label5 = new TLabel(Panel2);
    Label5->setName("Label5");
    Label5->setCaption("O CNPJ do adquirente refere-se ao adquirente com qual seu estabelecimento tem contrato e é "
                       "usado na emissão de nota eletrônica e cupom eletrônico.");
    Label5->BorderSpacing()->setAround(3);
    Label5->setWordWrap(true);
    Label5->setAlign(alBottom);
}

// The texts are stored just as the fields hold them, an empty one included.
void TfrConfigura::btSalvaClick(TObject*)
{
    TefSettings& settings = tef_state().settings;
    settings.cnpjEstabelecimento = edCNPJEstabelecimento->Text();
    settings.cnpjAdquirente = edCNPJAdquirente->Text();
    settings.pdv = edPDV->Text();
    settings.viaCliente = ckViaCliente->Checked();
    // Takes no arguments and stores the shared state, so the fields must have been copied there
    // first.
    tef_saveconfig();
    Application().Terminate();
}

// Typed changes are dropped, since only btSalvaClick copies the fields to the settings.
void TfrConfigura::btCancelaClick(TObject*)
{
    Application().Terminate();
}

// Calls the same handlers as the buttons, so a key and a click cannot differ. The key is left
// unchanged for the caller, and other keys do nothing here.
void TfrConfigura::FormKeyDown(TObject*, int& key, TShiftState)
{
    if (key == VK_ESCAPE)
        btCancelaClick(btCancela);
    else if (key == VK_F2)
        btSalvaClick(btSalva);
    else if (key == VK_F3)
        btCupomClick(btCupom);
}

void TfrConfigura::btCupomClick(TObject*)
{
    TVJReportCupom cupom;
    // Named before loading, so that the load and the dialog both work on this receipt's layout.
    cupom.inifile = "cupom_teftarvik.ini";
    cupom.cupom_loadconfig();
    cupom.cupom_config();
}

void tef_showconfig(TfrPrincipal& principal)
{
    TefState& state = tef_state();
    // An empty name matches any, so the type alone decides; a window made by an earlier call is
    // used again instead of stacking a second one.
    auto* window = principal.findChild<TfrConfigura*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new TfrConfigura(&principal);
        window->setAlign(alClient);
        window->show();
    }
    // Runs on each call, not just the first: the fields below must be filled after it, and text
    // typed but not saved gives way to the stored values.
    tef_loadconfig();
    window->edCNPJEstabelecimento->setText(state.settings.cnpjEstabelecimento);
    window->edCNPJAdquirente->setText(state.settings.cnpjAdquirente);
    window->edPDV->setText(state.settings.pdv);
    window->ckViaCliente->setChecked(state.settings.viaCliente);
    // Themes the main window with everything in it, so it has to come after the form has been
    // created.
    int_setcontrols(int_processtheme(), &principal, false);
    principal.pnTitulo->setCaption("CONFIGURAR TEF");
    ico_load(window->btSalva, icIconSave, -10);
    ico_load(window->btCancela, icIconCancel, -10);
    ico_load(window->btCupom, icIconPrint, -10);
    window->edCNPJEstabelecimento->SetFocus();
}
