# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the start-up bench scripts: figures of a column of numbers read on standard input.
#
# median: the middle value ("-" when there is none); quartiles: "first ... third".
median() { sort -g | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }
quartiles() { sort -g | awk '{v[NR] = $1} END {if (NR) printf "%s ... %s", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)]}'; }
