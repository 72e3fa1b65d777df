#!/usr/bin/env bash
# Has each build merge into a file that the other wrote. Wine must be started.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
(cd "$top" && cmake --preset linux && cmake --build --preset linux --target collatz) >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
unset ZEL_DATA_PATH

linux() { "$top/build/linux/collatz" "$@"; }
win32() { "$top/scripts/wine" run "$top/build/win32/collatz.exe" "$@"; }
words() { for word; do printf "\\x$(printf %02x "$word")\\0\\0\\0"; done; }

# From 6 it takes 8 steps, 6 of them from an even number; from 7 it takes 16, and 11.
{
  printf '\x78\x56\x34\x12\xf0\xde\xbc\x9a\1\0\0\0\x78\x56\x34\x12'
  words 17 1 0 1 2 0 2 0 0
  printf example/collatz.c
  words 2 24 24 17 2 7
  printf '[EOF DATAFILE]'
} >expected

for order in "linux win32" "win32 linux"; do
  rm -f collatz.dat
  ${order% *} 6
  ${order#* } 7
  tail -c +37 collatz.dat | cmp - expected
done
echo "Each build merges into the other's file."
