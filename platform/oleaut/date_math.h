// Internal: proleptic Gregorian calendar arithmetic shared by the date conversions and the parser.
#pragma once

#include "platform/oleaut/oleauto.h"

namespace nf::oleaut {
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int* year, int* month, int* day);
int DaysInMonth(int year, int month);
bool ValidFields(int year, int month, int day, int hour, int minute, int second);
DATE Compose(int year, int month, int day, int hour, int minute, int second);
}  // namespace nf::oleaut
