#!/usr/bin/env bash
# check_binary.sh windows|linux OBJDUMP LIBRARY: checks what the built library exports and needs.
set -euo pipefail
export LC_ALL=C
system=$1 objdump=$2 library=$3

expect() { [[ $2 == "$3" ]] || { printf '%s:\n  is  %s\n  not %s\n' "$@" && exit 1; }; }
field() { "$objdump" "$1" "$library" | awk "$2 { print \$NF }" | sort | xargs; }

if [[ $system == windows ]]; then
  expect format "$(field -f '/file format/')" pei-i386
  expect imports "$(field -p '/DLL Name:/')" "KERNEL32.dll msvcrt.dll"
  exports=$(field -p '/^\t\[ *[0-9]+\] [^+]/')
else
  expect imports "$(field -p '/NEEDED/')" libc.so.6
  exports=$(field -T '/^[0-9a-f]+ / && !/\*UND\*/')
fi
expect exports "$exports" "$(xargs <<'END'
zel_append_all zel_condition zel_curf_elapsed zel_curf_maxtp zel_curf_start zel_curf_tp zel_dec
zel_error_make_message zel_host_append zel_host_init zel_inc zel_init zel_quit zel_register_module
zel_register_module2 zel_set_testcase
END
)"
