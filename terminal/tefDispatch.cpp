/*
 * Turns the first command-line argument into the run of one row of a fixed command table.
 * tef_dispatch hands the arguments kept in the shared TefState to tef_runcommand, which finds the
 * row, resets the outcome when the command has one, and then calls the row's work either directly
 * or through runAuthenticated. The payment client lives in that same state and is released once an
 * authenticated command is over. The help is built from the same rows, so a new command needs no
 * second list.
 */
#include "terminal/tefDispatch.h"

#include "framework/libString.h"
#include "terminal/tefConfig.h"
#include "terminal/tefOperations.h"
#include "terminal/tefOperator.h"
#include "terminal/tefRecovery.h"
#include "terminal/tefResult.h"
#include "terminal/tefState.h"

#include <functional>
#include <vector>

namespace {

// Rows are filled by position. The last two fields are both plain text, so swapping them would
// still compile and would only show up as a garbled help.
struct Command {
    const char* name;
    // When false, the work is called directly: no tef_authenticate, no tef_recover, and no client
    // release afterwards.
    bool authenticates;
    // Whether the command runs an operation whose outcome the PDV reads.
    std::function<bool(const TefArguments&)> hasOutcome;
    // Argument 1 is the command word, so a command's own values start at 2.
    std::function<void(const TefArguments&)> work;
    // For the help: the arguments after the command, and what it does.
    const char* arguments;
    const char* description;
};

bool always(const TefArguments&)
{
    return true;
}

bool never(const TefArguments&)
{
    return false;
}

void printTest(const TefArguments&)
{
    tef_message("IMPRESSÃO", "Imprimindo teste!", tmInformation);
    tef_operator().printReceipt("Empresa Teste\r\nSimulação de cupom com \r\nmúltiplas linhas!");
    // The extra last line tells the second sample receipt from the first.
    tef_operator().printReceipt("Empresa Teste\r\nSimulação de cupom com \r\nmúltiplas linhas!\r\nSegunda via");
}

// The table is built on the first call and lives until the program ends, so the pointers commandOf
// returns into it stay valid.
const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        { "CONFIGURA", false, never, [](const TefArguments&) { tef_operator().showConfiguration(); }, "",
            "janela de configuração (CNPJs, terminal, via do cliente, layout do recibo)" },
        { "CREDITO", true, always,
            [](const TefArguments& arguments) {
                // The command line gives value, type, installments (2, 3, 4), while tef_credit
                // takes type, installments, value; hence the order 3, 4, 2.
                tef_credit(
                    tef_paraminteger(arguments, 3), tef_paraminteger(arguments, 4), tef_paramamount(arguments, 2));
            },
            "valor tipo_parcelamento parcelas", "pagamento no crédito (tipo de parcelamento: 1 ou 2)" },
        { "DEBITO", true, always, [](const TefArguments& arguments) { tef_debit(tef_paramamount(arguments, 2)); },
            "valor", "pagamento no débito" },
        { "CREDIARIO", true, always,
            [](const TefArguments& arguments) {
                tef_crediario(tef_paraminteger(arguments, 3), tef_paramamount(arguments, 2));
            },
            "valor parcelas", "crediário da loja" },
        // A reprint of neither receipt does nothing, and so leaves the files
        // alone.
        { "REIMPRIME", true,
            [](const TefArguments& arguments) {
                // Here the answer depends on the arguments: with both flags false the selector is
                // 0, so no outcome is reset and no recovery runs.
                return tef_reprintselector(tef_parambool(arguments, 3), tef_parambool(arguments, 4)) != 0;
            },
            [](const TefArguments& arguments) {
                tef_reprint(tef_paramtext(arguments, 2), tef_parambool(arguments, 3), tef_parambool(arguments, 4));
            },
            "controle via_estabelecimento via_cliente", "reimpressão (controle VAZIO: a última; 1 imprime a via)" },
        { "CANCELA", true, always,
            [](const TefArguments& arguments) { tef_cancel(tef_paramtext(arguments, 2), tef_paramtext(arguments, 3)); },
            "texto controle", "cancelamento" },
        { "CPF", true, always, [](const TefArguments&) { tef_pinpadinfo(pmCpf); }, "", "CPF digitado no pin pad" },
        { "FONE", true, always, [](const TefArguments&) { tef_pinpadinfo(pmFone); }, "",
            "telefone digitado no pin pad" },
        { "SENHA", true, always, [](const TefArguments&) { tef_pinpadinfo(pmSenha); }, "",
            "senha digitada no pin pad" },
        { "RECARGA", true, always, [](const TefArguments&) { tef_recharge(); }, "",
            "recarga de celular pré-pago; o operador escolhe e digita o resto" },
        { "PRINTTEST", false, never, printTest, "", "imprime dois recibos de exemplo" },
    };
    return table;
}

// The command word as the table compares it.
std::string commandWord(const TefArguments& arguments)
{
    // Upper-casing makes "credito" and "CREDITO" the same command; names in the table must
    // therefore be in capitals.
    return str_upper(tef_paramtext(arguments, 1));
}

// Gives the row whose name equals the whole word, or null when there is none. An empty word
// matches no row.
const Command* commandOf(const TefArguments& arguments)
{
    const std::string word = commandWord(arguments);
    for (const Command& command : commands()) {
        if (word == command.name)
            return &command;
    }
    return nullptr;
}

void runAuthenticated(const Command& command, const TefArguments& arguments, bool hasOutcome)
{
    TefState& state = tef_state();
    // For a command with an outcome, tef_recover must return true before the work starts;
    // otherwise the work is skipped. A command without one goes straight to its work.
    if (tef_authenticate()) {
        if (!hasOutcome || tef_recover())
            command.work(arguments);
    } else if (state.cancelled) {
        // Other authentication failures have already been reported by tef_authenticate; a cancel
        // is recorded here as a failed outcome.
        tef_saveresult(false);
    }
    tef_releaseclient();
}

} // namespace

bool tef_isknowncommand(const TefArguments& arguments)
{
    return commandOf(arguments) != nullptr;
}

// An unknown command has no outcome, so the null check comes before the row is asked.
bool tef_hasoutcome(const TefArguments& arguments)
{
    const Command* command = commandOf(arguments);
    return command && command->hasOutcome(arguments);
}

std::vector<TefCommandHelp> tef_commandhelp()
{
    std::vector<TefCommandHelp> help;
    for (const Command& command : commands())
        help.push_back({ command.name, command.arguments, command.description });
    return help;
}

bool tef_runcommand(const TefArguments& arguments)
{
    if (const Command* command = commandOf(arguments)) {
        const bool hasOutcome = command->hasOutcome(arguments);
        // If the old outcome cannot be reset, the command does not run at all, since the PDV might
        // read the earlier result as this one's. Returning true still ends the program.
        if (hasOutcome && !tef_resetresult())
            return true;
        if (command->authenticates)
            runAuthenticated(*command, arguments, hasOutcome);
        else
            command->work(arguments);
    }
    // An unknown word also gives true: nothing has run, and the program ends.
    return commandWord(arguments) != "CONFIGURA";
}

void tef_releaseclient()
{
    tef_state().client.reset();
}

void tef_dispatch()
{
    TefState& state = tef_state();
    if (state.dispatched)
        return;
    // Set before the command runs, so that a further call made while it is still running returns
    // at once instead of starting it twice.
    state.dispatched = true;
    // The operator's windows are what ends the program: the command table
    // stays without windows.
    if (tef_runcommand(state.arguments))
        tef_operator().endRun();
}
