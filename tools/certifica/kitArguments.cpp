#include "tools/certifica/kitArguments.h"

#include <stdexcept>

namespace certifica {

const char* const kitUsage = R"(Uso: teftarvik_certifica [opções] [ROTEIRO.json ...]

Roda os casos dos roteiros de homologação contra o cliente de pagamento da
implantação, como o PDV roda o teftarvik, e grava um relatório com as
evidências de cada caso (relatorio.html na pasta de saída).

  --instalacao PASTA    a instalação a homologar (padrão: a deste programa)
  --cliente NOME        simulador, tefdial ou clisitef (padrão: o da implantação)
  --assistido           contra o gerenciador ou a biblioteca de verdade da
                        implantação, com uma pessoa no caixa e no pin pad
  --caso ID             só esse caso (pode repetir)
  --saida PASTA         a pasta do relatório (padrão: homologacao-AAAAMMDD-HHMMSS)
  --impressora FILA:PASTA
                        a fila que falha sob demanda, para os casos automáticos
  --biblioteca ARQUIVO  a biblioteca interativa de teste (padrão:
                        lib/clisitef/libclisitef.so da instalação)
  --telas               as janelas do terminal vão para a tela (DISPLAY), e o
                        kit guarda imagens dela a cada mudança, em cada passo

Sem roteiros, roda os da pasta Roteiros da instalação. Termina com 0 quando
nenhum caso foi reprovado, 1 quando algum foi, e 2 quando não pôde rodar.
)";

KitArguments parseKitArguments(const std::vector<std::string>& arguments)
{
    KitArguments parsed;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size())
                throw std::invalid_argument("A opção " + argument + " precisa de um valor.");
            return arguments[++index];
        };
        if (argument == "--ajuda" || argument == "-h" || argument == "--help") {
            parsed.help = true;
        } else if (argument == "--instalacao") {
            parsed.installation = value();
        } else if (argument == "--cliente") {
            parsed.client = value();
            if (parsed.client != "simulador" && parsed.client != "tefdial" && parsed.client != "clisitef")
                throw std::invalid_argument(
                    "O cliente \"" + parsed.client + "\" não é homologável; use simulador, tefdial ou clisitef.");
        } else if (argument == "--telas") {
            parsed.pictures = true;
        } else if (argument == "--assistido") {
            parsed.assisted = true;
        } else if (argument == "--caso") {
            parsed.cases.push_back(value());
        } else if (argument == "--saida") {
            parsed.output = value();
        } else if (argument == "--impressora") {
            const std::string& printer = value();
            const size_t colon = printer.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == printer.size())
                throw std::invalid_argument("A impressora é FILA:PASTA, a fila e a pasta de trabalhos dela.");
            parsed.printerQueue = printer.substr(0, colon);
            parsed.printerFolder = printer.substr(colon + 1);
        } else if (argument == "--biblioteca") {
            parsed.library = value();
        } else if (argument.rfind("--", 0) == 0) {
            throw std::invalid_argument("A opção " + argument + " não existe.");
        } else {
            parsed.scripts.push_back(argument);
        }
    }
    return parsed;
}

} // namespace certifica
