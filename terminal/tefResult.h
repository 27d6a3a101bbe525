#pragma once

#include <string>

// The two files the PDV reads when the terminal has ended, both in the
// configuration folder: the result file "teftarvik_retorno.ini" (section
// "retorno": "sucesso" first, then the data of an approval or of a pin-pad
// reading) and the message file "teftarvik_retorno_mensagem.txt" (the last
// error reported to the operator).

inline constexpr const char* resultFileName = "teftarvik_retorno.ini";
inline constexpr const char* messageFileName = "teftarvik_retorno_mensagem.txt";

// Starts a new result file holding only "sucesso" = "sim" or "nao".
void tef_saveresult(bool success);
// Adds a key to the result file, unless the value is blank.
void tef_saveresultkey(const std::string& key, const std::string& value);
// Replaces the file of the configuration folder with the text, unless the
// text or the file name is blank.
void tef_savemessage(const std::string& fileName, const std::string& text);
// Reports an error: the message file, then the message window in error mode.
void tef_error(const std::string& text);
