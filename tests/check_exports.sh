#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shared library's dynamic symbol table holds the exports of the list and
# nothing else of the library's own, each under the version node; the public
# header declares exactly those functions.
# Usage: check_exports.sh LIBRARY EXPORT_LIST VERSION_NODE HEADER
set -euo pipefail
library="$1" list="$2" node="$3" header="$4"
expected=$(grep -v '^#' "$list" | awk '{print $1}' | sort)
status=0
compare() {  # what, expected, actual
  if [ "$2" != "$3" ]; then
    echo "$1 differ from $list:"; diff <(echo "$2") <(echo "$3") || true
    status=1
  fi
}
# objdump -T: address, flags, section, alignment, version, name; the node
# itself is an absolute symbol of its own name.
actual=$(objdump -T "$library" | awk '$4 == ".text" {print $(NF-1), $NF}' | sort -k2)
compare "versioned exports" "$(echo "$expected" | sed "s/^/$node /")" "$actual"
defined=$(nm -D --defined-only "$library" | awk '{sub(/@.*/, "", $3); print $3}' |
  grep -v "^\(_init\|_fini\|_edata\|_end\|__bss_start\|$node\)\$" | sort)
compare "defined symbols" "$expected" "$defined"
declared=$(sed -n 's/^ZOOM_API [^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$header" | sort)
compare "declarations of the header" "$expected" "$declared"
[ "$status" = 0 ] && echo "exports: $(echo $expected), each @$node"
exit "$status"
