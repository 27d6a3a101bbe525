#pragma once

#include "platform/windowValueTypes.h"

#include <cstdint>
#include <string>

TDateTime dtt_encodedate(int year, int month, int day);
TDateTime dtt_encodedatetime(int year, int month, int day, int hour, int minute, int second);
// Calendar date of a date value; the time of day is ignored.
void dtt_decodedate(TDateTime date, int& year, int& month, int& day);

// Brazilian national holidays and the feasts that move with Easter.
bool dtt_feriado(std::string& name, TDateTime date);
void dtt_monthname(int month, std::string& name);
// Weekday 1 = Sunday .. 7 = Saturday.
void dtt_dayname(int weekday, std::string& name);
TDateTime dtt_easter(std::uint16_t year);

// Kind codes of dtt_easteroffset.
constexpr int ekCarnaval = 1;
constexpr int ekSextaFeiraSanta = 2;
constexpr int ekPascoa = 3;
constexpr int ekCorpusChristi = 4;

TDateTime dtt_easteroffset(int kind, TDateTime date);
