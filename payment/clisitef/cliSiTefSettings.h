#pragma once

#include <string>
#include <string_view>

// What the client for the interactive TEF library needs of the deployment
// file (section "implantacao", with "cliente=clisitef"):
//
//   clisitef_biblioteca  the library's file, ending in ".so" (".dll" on
//                        Windows): a bare name is looked for beside the
//                        program and then where the system keeps its
//                        libraries ("libclisitef.so" by default), a path is
//                        opened as it is
//   clisitef_servidor    the server's name or address (several may follow
//                        one another with ";", and "address:port" is taken)
//   clisitef_loja        the store's code, 8 characters ("00000000")
//   clisitef_terminal    the terminal's code, 8 characters (two letters and
//                        six digits, unique in the store)
//   clisitef_parametros  the extra configuration parameters handed to the
//                        library as they are written, e.g.
//                        "[PortaPinPad=/dev/ttyACM0][ParmsClient=1=<CNPJ da
//                        loja>;2=<CNPJ da software house>]"
namespace payment {

inline constexpr std::string_view cliSiTefClientName = "clisitef";
inline constexpr size_t cliSiTefCodeWidth = 8;

// The library's file as the system names it: "libclisitef.so", or on
// Windows the 64-bit "CliSiTef64I.dll" (the program is 64-bit there).
std::string cliSiTefDefaultLibrary();

struct CliSiTefSettings {
    std::string library = cliSiTefDefaultLibrary();
    std::string server;
    std::string store { "00000000" };
    std::string terminal;
    std::string parameters;
};

// Throws PaymentError, in words for whoever installs the terminal, when a
// setting cannot be used.
CliSiTefSettings loadCliSiTefSettings();
// The same checks on settings already read.
void checkCliSiTefSettings(const CliSiTefSettings& settings);

} // namespace payment
