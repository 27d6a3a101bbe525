#pragma once

#include <functional>
#include <string>

// The routines of the interactive TEF library this client calls, with the
// library's own types and order (plain C calls on Linux). The library writes
// into every pointer it is given; texts it reads are NUL-terminated. The
// routines are the library's own when it is loaded in process, or calls to
// the 32-bit helper that loaded it; either way a call that cannot reach the
// library throws PaymentError.
namespace payment {

struct CliSiTefCalls {
    // ConfiguraIntSiTefInterativoEx(IPSiTef, IdLoja, IdTerminal, Reservado,
    // ParametrosAdicionais)
    std::function<int(char*, char*, char*, char*, char*)> configure;
    // IniciaFuncaoSiTefInterativo(Funcao, Valor, CupomFiscal, DataFiscal,
    // HoraFiscal, Operador, ParamAdic)
    std::function<int(int, char*, char*, char*, char*, char*, char*)> start;
    // ContinuaFuncaoSiTefInterativo(Comando, TipoCampo, TamMinimo,
    // TamMaximo, Buffer, TamBuffer, Continua)
    std::function<int(int*, long*, short*, short*, char*, int, int)> proceed;
    // FinalizaFuncaoSiTefInterativo(Confirma, CupomFiscal, DataFiscal,
    // HoraFiscal, ParamAdic): returns nothing, so nothing proves the server
    // heard it.
    std::function<void(short, char*, char*, char*, char*)> finish;
    // ObtemQuantidadeTransacoesPendentes(DataFiscal, CupomFiscal): the date
    // comes first. Older libraries lack it: empty then.
    std::function<int(char*, char*)> pendingCount;
};

// Opens the library (a name ending in ".so") and fills the table: in
// process when the file is a library of this program's width, through the
// 32-bit helper beside the program when it is a 32-bit one. Throws
// PaymentError saying in Portuguese what is wrong: no such library, one of
// a width nothing here loads, a routine it lacks, a helper missing or not
// starting.
CliSiTefCalls openCliSiTefLibrary(const std::string& library);

using CliSiTefOpener = std::function<CliSiTefCalls(const std::string& library)>;

} // namespace payment
