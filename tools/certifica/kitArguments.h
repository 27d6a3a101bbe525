#pragma once

#include <optional>
#include <string>
#include <vector>

// The kit's command line:
//   teftarvik_certifica [--instalacao PASTA] [--cliente simulador|tefdial|clisitef]
//       [--assistido] [--caso ID]... [--saida PASTA] [--impressora FILA:PASTA]
//       [--biblioteca ARQUIVO] [--telas] [ROTEIRO.json]...
namespace certifica {

struct KitArguments {
    std::string installation;
    std::string client;
    bool assisted = false;
    bool pictures = false;
    std::vector<std::string> cases;
    std::string output;
    std::string printerQueue;
    std::string printerFolder;
    std::string library;
    std::vector<std::string> scripts;
    bool help = false;
};

// Throws std::invalid_argument with a Portuguese message.
KitArguments parseKitArguments(const std::vector<std::string>& arguments);

extern const char* const kitUsage;

} // namespace certifica
