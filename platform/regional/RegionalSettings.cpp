#include "platform/regional/RegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace quorvel {
namespace {

thread_local LCID threadLocale = LOCALE_USER_DEFAULT;

}  // namespace

LCID GetThreadLocale() { return threadLocale; }

int SetThreadLocale(LCID locale) {
  if (locale != LOCALE_USER_DEFAULT) return 0;
  threadLocale = locale;
  return 1;
}

int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int size) {
  if (locale != LOCALE_USER_DEFAULT || item != LOCALE_SDECIMAL || size < 0) return 0;
  // "" resolves the category from the environment the way setlocale would,
  // but into a private object: the global C locale stays as it is.
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return 0;
  const char* const separator = nl_langinfo_l(RADIXCHAR, numeric);
  const int needed = static_cast<int>(std::strlen(separator)) + 1;
  int copied = 0;
  if (size == 0) {
    copied = needed;
  } else if (needed <= size) {
    std::memcpy(data, separator, static_cast<std::size_t>(needed));
    copied = needed;
  }
  freelocale(numeric);
  return copied;
}

}  // namespace quorvel
