#!/bin/sh
# Compiles the locales the decimal-mark test uses into a folder of its own.
set -e
out=$1
mkdir -p "$out"
for locale in de_DE en_US ps_AF; do
  [ -d "$out/$locale.UTF-8" ] || localedef -i "$locale" -f UTF-8 "$out/$locale.UTF-8" 2>/dev/null || [ -d "$out/$locale.UTF-8" ]
done
