#!/bin/bash
# check_help_manual.sh PROGRAM MANPAGE
# Every option the manual page lists as a term (.B, .BI, .BR lines) is in PROGRAM --help, and -h
# gives the same text as --help.
set -u
prog=$1 manual=$2
fail=0
help=$("$prog" --help) || { echo "FAIL: $prog --help: exit $?"; exit 1; }
[ "$("$prog" -h)" = "$help" ] || { echo "FAIL: -h differs from --help"; fail=1; }
# A term's options: its words that begin with a dash, "\-" read as "-".
options=$(grep -E '^\.B[IR]? ' "$manual" | sed 's/\\-/-/g; s/\\f[A-Z]//g' | tr ' ",' '\n\n\n' | grep -E '^-')
[ -n "$options" ] || { echo "FAIL: no options found in $manual"; exit 1; }
for option in $options; do
    grep -qE -- "(^|[ ,])$option([ ,=]|$)" <<<"$help" || { echo "FAIL: $option is in the manual, not in --help"; fail=1; }
done
[ "$fail" = 0 ] && echo "ok"
exit "$fail"
