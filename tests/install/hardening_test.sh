#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shipped program carries the distribution's hardening: PIE, stack protector, FORTIFY, full
# RELRO with BIND_NOW, and control-flow protection (CET) when the toolchain can give it. CET is
# marked in a program only when every object linked in carries the mark, the C library's start
# files among them; Debian 12's do not, so there it cannot be had and is not asked for.
#
# Usage: hardening_test.sh <program> <C++ compiler>
set -euo pipefail
program="$1"
cxx="$2"

report=$(hardening-check "$program" 2>&1 || true)
echo "$report"
failed=0
require() {
    if ! grep -q "^ $1: yes" <<<"$report"; then
        echo "FAIL: $1 is not yes"
        failed=1
    fi
}
require "Position Independent Executable"
require "Stack protected"
require "Fortify Source functions"
require "Read-only relocations"
require "Immediate binding"
if grep -q "^ Stack clash protection: no" <<<"$report"; then
    echo "FAIL: stack clash protection is off"
    failed=1
fi
start_file=$("$cxx" -print-file-name=Scrt1.o)
if readelf -n "$start_file" 2>/dev/null | grep -q "x86 feature: IBT, SHSTK"; then
    require "Control flow integrity"
else
    echo "note: $start_file has no CET mark, so no program linked here can have one"
fi
exit $failed
