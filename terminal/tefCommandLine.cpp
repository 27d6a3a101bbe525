/*
 * Settles command lines that start no operation: help and version go to standard output, while a
 * missing or unknown command gets a line on standard error and its own exit status. A known
 * command yields no status, which tells the caller to run it. A separate test picks out a leading
 * dash word that is neither a command nor one of the options answered here.
 */
#include "terminal/tefCommandLine.h"

#include "framework/programIdentity.h"
#include "terminal/tefDispatch.h"
#include "terminal/tefState.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isOneOf(const std::string& word, std::initializer_list<const char*> options)
{
    // Compares the characters, not the pointers, and minds case: "--HELP" does not match "--help".
    return std::any_of(options.begin(), options.end(), [&](const char* option) { return word == option; });
}

std::string helpText()
{
    std::string text = "Uso: " + programName() + " COMANDO [ARG2 [ARG3 [ARG4]]]\n" + "     " + programName()
        + " --help | -h | --version\n\n"
        + "O PDV inicia o terminal uma vez por operação. O comando ignora maiúsculas e minúsculas;\n"
          "VAZIO ou NULO vale um texto vazio; valores em centavos inteiros.\n\nComandos:\n";
    for (const TefCommandHelp& command : tef_commandhelp()) {
        text += "  " + command.name;
        if (!command.arguments.empty())
            text += " " + command.arguments;
        text += "\n      " + command.description + "\n";
    }
    text += "\nOpções:\n  -h, --help     mostra esta ajuda\n  --version      mostra a versão do programa\n\n"
            "Ao fim de uma operação, o resultado está em Configura/teftarvik_retorno.ini e a mensagem\n"
            "em Configura/teftarvik_retorno_mensagem.txt; o código de saída os completa.\n";
    return text;
}

} // namespace

std::string tef_version()
{
    return programVersion();
}

void tef_tellintegrator(const std::string& text)
{
    std::string line = text;
    // Only the CR goes: "a\r\nb" prints as two lines, with the program name before the first
    // alone.
    std::erase(line, '\r');
    std::fprintf(stderr, "%s: %s\n", programName().c_str(), line.c_str());
}

std::optional<int> tef_answercommandline(const TefArguments& arguments)
{
    // No arguments and an empty first argument both read as an empty word, so they share the
    // "falta o comando" message below.
    const std::string first = arguments.empty() ? std::string() : arguments.front();
    if (isOneOf(first, { "--help", "-h" })) {
        std::fputs(helpText().c_str(), stdout);
        return tefExitNormal;
    }
    if (first == "--version") {
        std::printf("%s %s\n", programName().c_str(), tef_version().c_str());
        return tefExitNormal;
    }
    if (tef_isknowncommand(arguments))
        return std::nullopt;
    const std::string help = "Veja \"" + programName() + " --help\".";
    tef_tellintegrator(first.empty() ? "falta o comando; nada foi feito. " + help
                                     : "o comando \"" + first + "\" não existe; nada foi feito. " + help);
    return tefExitUnknownCommand;
}

bool tef_mayholdsystemoptions(const TefArguments& arguments)
{
    // The empty check must come first, since front() on an empty vector is undefined. "-platform"
    // gives true unless it is a known command; "--help" gives false.
    return !arguments.empty() && arguments.front().starts_with('-') && !tef_isknowncommand(arguments)
        && !isOneOf(arguments.front(), { "--help", "-h", "--version" });
}
