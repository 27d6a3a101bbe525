#pragma once

#include <string>

// Where the stand-in finds its script and its pending transactions. The
// library's configuration file CliSiTef.ini sits in the folder of the loaded
// library, as the real one's does; the stand-in reads two keys of it:
//   [Simulador]   Roteiro=<script file>
//   [SalvaEstado] DiretorioBase=<folder of the pending transactions>
// (relative paths are taken from the library's folder). The environment
// variable TEF_CLISITEF_ROTEIRO, when set, names the script instead. The
// script's own "pendingFolder" beats the file's folder; with neither, the
// real library's default /tmp/ChavesCliSiTef.
struct StandInPlace {
    std::string scriptPath;
    std::string iniPendingFolder;
};

StandInPlace standin_place();

// The value of [section] key in an INI text, section and key compared
// without letter case; empty when absent.
std::string standin_ini_value(const std::string& text, const std::string& section, const std::string& key);
