#pragma once

#include <functional>
#include <string>

// The routines of the interactive TEF library this client calls, with the
// library's own types and order (plain C calls on Linux). The library writes
// into every pointer it is given; texts it reads are NUL-terminated.
namespace payment {

struct CliSiTefCalls {
    // ConfiguraIntSiTefInterativoEx(IPSiTef, IdLoja, IdTerminal, Reservado,
    // ParametrosAdicionais)
    int (*configure)(char*, char*, char*, char*, char*) = nullptr;
    // IniciaFuncaoSiTefInterativo(Funcao, Valor, CupomFiscal, DataFiscal,
    // HoraFiscal, Operador, ParamAdic)
    int (*start)(int, char*, char*, char*, char*, char*, char*) = nullptr;
    // ContinuaFuncaoSiTefInterativo(Comando, TipoCampo, TamMinimo,
    // TamMaximo, Buffer, TamBuffer, Continua)
    int (*proceed)(int*, long*, short*, short*, char*, int, int) = nullptr;
    // FinalizaFuncaoSiTefInterativo(Confirma, CupomFiscal, DataFiscal,
    // HoraFiscal, ParamAdic): returns nothing, so nothing proves the server
    // heard it.
    void (*finish)(short, char*, char*, char*, char*) = nullptr;
    // ObtemQuantidadeTransacoesPendentes(DataFiscal, CupomFiscal): the date
    // comes first. Older libraries lack it: null then.
    int (*pendingCount)(char*, char*) = nullptr;
};

// Opens the library (a name ending in ".so") and fills the table. Throws
// PaymentError saying in Portuguese what is wrong: no such library, one of
// the other width, a routine it lacks.
CliSiTefCalls openCliSiTefLibrary(const std::string& library);

using CliSiTefOpener = std::function<CliSiTefCalls(const std::string& library)>;

} // namespace payment
