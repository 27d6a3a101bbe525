#include "terminal/formMensagem.h"

#include "framework/libForms.h"
#include "framework/libIcones.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "platform/lcl/application.h"
#include "platform/lcl/qtText.h"
#include "terminal/formPrincipal.h"
#include "terminal/tefOperator.h"
#include "terminal/terminalLook.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>

TfrMensagem::TfrMensagem(TWinControl* parent)
    : TForm(parent)
{
    // The message is measured in the design's font once, not at each step.
    DisableAutoSizing();
    // The scripted operator finds the form by this name and takes its presence to mean that an
    // operation is under way.
    setName("frMensagem");
    resize(459, 210);
    setColor(clWhite);

    pnBotao = new TPanel(this);
    pnBotao->setName("pnBotao");
    pnBotao->setBevelOuter(bvNone);
    pnBotao->setHeight(70);
    pnBotao->setAlign(alBottom);

    btFecha = new TBCButton(pnBotao);
    btFecha->setName("btFecha");
    btFecha->setCaption("CANCELAR ESC");
    btFecha->SetBounds(0, 0, 200, 64);
    btFecha->BorderSpacing()->setAround(3);
    btFecha->Rounding()->RoundX = 12;
    btFecha->Rounding()->RoundY = 12;
    btFecha->setTag(tagSize12);
    setTerminalButtonLook(btFecha);
    btFecha->OnClick = [this](TObject* sender) { btFechaClick(sender); };
    btFecha->setAlign(alRight);

    Panel1 = new TPanel(this);
    Panel1->setName("Panel1");
    Panel1->setBevelOuter(bvNone);
    Panel1->setColor(clWhite);
    Panel1->setAlign(alClient);

    imIcon = new TImage(Panel1);
    imIcon->setName("imIcon");
    // Fits the design height: 210 - 70 for the button panel leaves 140, less a margin of 10 above
    // and below.
    imIcon->SetBounds(0, 0, 128, 120);
    imIcon->BorderSpacing()->setAround(10);
    imIcon->setCenter(true);
    imIcon->setTransparent(true);
    imIcon->setAlign(alLeft);

    lbMensagem = new TLabel(Panel1);
    lbMensagem->setName("lbMensagem");
    lbMensagem->setCaption("MENSAGEM");
    lbMensagem->BorderSpacing()->setAround(10);
    lbMensagem->Font()->setStyle(fsBold);
    lbMensagem->Font()->setSize(15); // 20 pixels high
    lbMensagem->setLayout(tlCenter);
    lbMensagem->setWordWrap(true);
    lbMensagem->setAlign(alClient);
    EnableAutoSizing();
}

void TfrMensagem::btFechaClick(TObject*)
{
    tef_requestcancel();
}

void TfrMensagem::FormKeyDown(TObject*, int& key, TShiftState)
{
    if (key == VK_ESCAPE)
        btFechaClick(btFecha);
}

namespace {

// The message's font sizes, the design's first: a text too long for the
// window at one size (the notice of an interrupted payment with its brand,
// NSU, value and control number) takes the next that shows it whole.
constexpr int messageSizeTags[] = { tagSize16, tagSize12, tagSize10, tagSize9 };

// Whether the label shows its whole text in its font: every line, and no
// word wider than the label, since a word is never broken.
bool showsWhole(const TLabel& label)
{
    if (label.preferredSize().height() > label.height())
        return false;
    const QFontMetrics metrics(label.font());
    const QStringList words
        = toQString(label.Caption()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(),
        [&](const QString& word) { return metrics.horizontalAdvance(word) <= label.width(); });
}

// Dresses the label in the largest of the sizes that shows its text whole
// (the smallest when none does).
void fitMessage(TLabel& label, int colourTag)
{
    for (const int sizeTag : messageSizeTags) {
        label.setTag(sizeTag | colourTag);
        int_setcontrol(int_processtheme(), &label, false);
        if (showsWhole(label))
            return;
    }
}

} // namespace

void tef_showmessage(TfrPrincipal& principal, const std::string& title, const std::string& text, int mode)
{
    auto* window = principal.findChild<TfrMensagem*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new TfrMensagem(&principal);
        window->setAlign(alClient);
        window->show();
    }
    principal.pnTitulo->setCaption(title);
    window->lbMensagem->setCaption(text);
    ico_load(window->btFecha, icIconCancel, -10);
    window->btFecha->setTag(tagSize16);
    if (mode == tmInformation) {
        ico_load(window->imIcon, icMsgInfo, -10);
        fitMessage(*window->lbMensagem, 0);
    } else if (mode == tmError) {
        ico_load(window->imIcon, icMsgError, -10);
        fitMessage(*window->lbMensagem, tagColorRed);
    }
    int_setcontrols(int_processtheme(), &principal, false);
}
