#pragma once

// The routines the stand-in library exports, named and typed as the
// library's standard interface has them: C linkage, the platform's plain C
// convention, parameters in the documented order and widths (TipoCampo is a
// long, 8 bytes on a 64-bit Linux build). Texts are NUL-terminated; NULL is
// taken as an empty text wherever a text is optional.

#define CLISITEF_EXPORT __attribute__((visibility("default")))

extern "C" {
CLISITEF_EXPORT int ConfiguraIntSiTefInterativo(char* IPSiTef, char* IdLoja, char* IdTerminal, char* Reservado);
CLISITEF_EXPORT int ConfiguraIntSiTefInterativoEx(
    char* IPSiTef, char* IdLoja, char* IdTerminal, char* Reservado, char* ParametrosAdicionais);
CLISITEF_EXPORT int IniciaFuncaoSiTefInterativo(
    int Funcao, char* Valor, char* CupomFiscal, char* DataFiscal, char* HoraFiscal, char* Operador, char* ParamAdic);
CLISITEF_EXPORT int ContinuaFuncaoSiTefInterativo(
    int* Comando, long* TipoCampo, short* TamMinimo, short* TamMaximo, char* Buffer, int TamBuffer, int Continua);
CLISITEF_EXPORT void FinalizaFuncaoSiTefInterativo(
    short Confirma, char* CupomFiscal, char* DataFiscal, char* HoraFiscal, char* ParamAdic);
CLISITEF_EXPORT int ObtemQuantidadeTransacoesPendentes(char* DataFiscal, char* CupomFiscal);
CLISITEF_EXPORT int VerificaPresencaPinPad(void);
CLISITEF_EXPORT int ObtemVersao(char* VersaoCliSiTef, char* VersaoCliSiTefI);
CLISITEF_EXPORT int DescarregaMensagens(void);
}
