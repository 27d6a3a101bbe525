#pragma once

#include "platform/windowValueTypes.h"

#include <string>
#include <string_view>

// The program's text utilities; the character-level codecs under them are
// textCodec's. The str_ routines work by characters on UTF-8 texts:
// positions are 1-based character positions and lengths are character
// counts; a malformed byte counts as one character.

// Alignments of str_alinha are the window library's: taLeftJustify,
// taRightJustify, taCenter.

std::string str_upper(const std::string& text);
void str_delete(std::string& text, int start, int count);
int str_pos(const std::string& needle, const std::string& text);
std::string str_copy(const std::string& text, int start, int count);
int str_length(const std::string& text);
std::string str_proper(const std::string& text);
std::string str_alinha(const std::string& text, int width, int alignment, const std::string& fill);
std::string str_removeacento(const std::string& text);
std::string str_cp1252(const std::string& text);
std::string str_utf8_unicode(const std::string& text);
char str_unaccent(unsigned char code);

// The helpers below throw only on allocation failure and report nothing.

// Equal texts when the letters A to Z are taken without regard to case; the
// names of settings and enumerations are plain ASCII.
bool sameAsciiName(std::string_view left, std::string_view right);

// Trimming as the program's texts take it: blanks and control characters
// (every code up to the space) go from both ends.
std::string trimmedText(std::string_view text);
bool isBlankText(std::string_view text);
