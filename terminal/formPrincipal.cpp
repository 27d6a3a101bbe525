#include "terminal/formPrincipal.h"

#include "framework/libControls.h"
#include "framework/libForms.h"
#include "framework/libString.h"
#include "platform/lcl/application.h"
#include "terminal/formConfigura.h"
#include "terminal/formMensagem.h"
#include "terminal/tefConfig.h"
#include "terminal/tefDriver.h"
#include "terminal/tefOperations.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <QTimer>

#include <functional>

namespace {

struct Command {
    const char* name;
    bool authenticates;
    std::function<void(const TefArguments&)> work;
};

void printTest(const TefArguments&)
{
    tef_message("IMPRESSÃO", "Imprimindo teste!", tmInformation);
    tef_printtext("Empresa Teste\r\nSimulação de cupom com \r\nmúltiplas linhas!");
    tef_printtext("Empresa Teste\r\nSimulação de cupom com \r\nmúltiplas linhas!\r\nSegunda via");
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        { "CONFIGURA", false, [](const TefArguments&) { tef_showconfig(); } },
        { "CREDITO", true,
            [](const TefArguments& arguments) {
                tef_credit(
                    tef_paraminteger(arguments, 3), tef_paraminteger(arguments, 4), tef_paramamount(arguments, 2));
            } },
        { "DEBITO", true, [](const TefArguments& arguments) { tef_debit(tef_paramamount(arguments, 2)); } },
        { "CREDIARIO", true,
            [](const TefArguments& arguments) {
                tef_crediario(tef_paraminteger(arguments, 3), tef_paramamount(arguments, 2));
            } },
        { "REIMPRIME", true,
            [](const TefArguments& arguments) {
                tef_reprint(tef_paramtext(arguments, 2), tef_parambool(arguments, 3), tef_parambool(arguments, 4));
            } },
        { "CANCELA", true,
            [](const TefArguments& arguments) {
                tef_cancel(tef_paramtext(arguments, 2), tef_paramtext(arguments, 3));
            } },
        { "CPF", true, [](const TefArguments&) { tef_pinpadinfo(pmCpf); } },
        { "FONE", true, [](const TefArguments&) { tef_pinpadinfo(pmFone); } },
        { "SENHA", true, [](const TefArguments&) { tef_pinpadinfo(pmSenha); } },
        { "RECARGA", true, [](const TefArguments&) { tef_recharge(); } },
        { "PRINTTEST", false, printTest },
    };
    return table;
}

// The command word as the table compares it.
std::string commandWord(const TefArguments& arguments)
{
    return str_upper(tef_paramtext(arguments, 1));
}

} // namespace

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

void TfrPrincipal::FormKeyDown(TObject*, int& key, TShiftState)
{
    TefState& state = tef_state();
    if (TfrConfigura* configura = state.configura) {
        if (key == VK_ESCAPE)
            configura->btCancelaClick(configura->btCancela);
        else if (key == VK_F1 + 1)
            configura->btSalvaClick(configura->btSalva);
        else if (key == VK_F1 + 2)
            configura->btCupomClick(configura->btCupom);
    }
    if (TfrMensagem* mensagem = state.mensagem; mensagem && key == VK_ESCAPE)
        mensagem->btFechaClick(mensagem->btFecha);
}

void TfrPrincipal::FormKeyPress(TObject*, std::string& key)
{
    ctr_entertab(this, key);
}

void tef_dispatch()
{
    TefState& state = tef_state();
    if (state.dispatched)
        return;
    state.dispatched = true;

    const std::string word = commandWord(state.arguments);
    for (const Command& command : commands()) {
        if (word != command.name)
            continue;
        if (!command.authenticates) {
            command.work(state.arguments);
        } else {
            if (tef_authenticate())
                command.work(state.arguments);
            else if (state.cancelled)
                tef_saveresult(false);
            tef_releaseclient();
        }
        break;
    }
    if (commandWord(state.arguments) != "CONFIGURA")
        Application().Terminate();
}

void tef_releaseclient()
{
    tef_state().client.reset();
}
