#include "calc/NumberText.h"
#include "platform/regional/RegionalSettings.h"

namespace quorvel {

void LoadDecimalMark() {
  // Room for one character and its terminator: a longer separator does not
  // fit, the call fails, and the point stands in.
  char buffer[2];
  DecimalMark = GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, 2) > 0 ? buffer[0] : '.';
}

}  // namespace quorvel
