#!/bin/sh
# Compiles locales into a folder of the tests' own, for LOCPATH: the tests
# switch between them without any locale being installed on the system.
#   generate-locales.sh FOLDER LOCALE...      (LOCALE as de_DE; UTF-8 each)
set -e
out=$1
shift
mkdir -p "$out"
for locale in "$@"; do
  # Two tests may compile the same one at once: a folder that appeared
  # meanwhile counts as done.
  [ -d "$out/$locale.UTF-8" ] || localedef -i "$locale" -f UTF-8 "$out/$locale.UTF-8" 2>/dev/null || [ -d "$out/$locale.UTF-8" ]
done
