#include "clisitef.h"

#include "standInSession.h"

#include <cstring>

// Nothing may escape into the PDV that loaded us: an exception crossing a C
// boundary ends the process.
namespace {
constexpr int internalError = -100;
constexpr const char* version = "simulador 1.0";
} // namespace

int ConfiguraIntSiTefInterativo(char* IPSiTef, char* IdLoja, char* IdTerminal, char* /*Reservado*/)
{
    try {
        return standin_session().configure(IPSiTef, IdLoja, IdTerminal, nullptr);
    } catch (...) {
        return 7;
    }
}

int ConfiguraIntSiTefInterativoEx(
    char* IPSiTef, char* IdLoja, char* IdTerminal, char* /*Reservado*/, char* ParametrosAdicionais)
{
    try {
        return standin_session().configure(IPSiTef, IdLoja, IdTerminal, ParametrosAdicionais);
    } catch (...) {
        return 7;
    }
}

int IniciaFuncaoSiTefInterativo(
    int Funcao, char* Valor, char* CupomFiscal, char* DataFiscal, char* HoraFiscal, char* Operador, char* ParamAdic)
{
    try {
        return standin_session().start(Funcao, Valor, CupomFiscal, DataFiscal, HoraFiscal, Operador, ParamAdic);
    } catch (...) {
        return internalError;
    }
}

int ContinuaFuncaoSiTefInterativo(
    int* Comando, long* TipoCampo, short* TamMinimo, short* TamMaximo, char* Buffer, int TamBuffer, int Continua)
{
    try {
        return standin_session().proceed(Comando, TipoCampo, TamMinimo, TamMaximo, Buffer, TamBuffer, Continua);
    } catch (...) {
        return internalError;
    }
}

void FinalizaFuncaoSiTefInterativo(
    short Confirma, char* CupomFiscal, char* DataFiscal, char* HoraFiscal, char* ParamAdic)
{
    try {
        standin_session().finish(Confirma, CupomFiscal, DataFiscal, HoraFiscal, ParamAdic);
    } catch (...) {
    }
}

int ObtemQuantidadeTransacoesPendentes(char* DataFiscal, char* CupomFiscal)
{
    try {
        return standin_session().pendingCount(DataFiscal, CupomFiscal);
    } catch (...) {
        return internalError;
    }
}

int VerificaPresencaPinPad(void)
{
    return standin_session().pinPad();
}

int ObtemVersao(char* VersaoCliSiTef, char* VersaoCliSiTefI)
{
    for (char* out : { VersaoCliSiTef, VersaoCliSiTefI }) {
        if (out != nullptr) {
            std::strcpy(out, version);
        }
    }
    return 0;
}

int DescarregaMensagens(void)
{
    return standin_session().flushMessages();
}
