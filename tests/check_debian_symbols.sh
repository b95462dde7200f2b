#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The Debian symbols file lists every export of the list under the version
# node, and the node itself, as dpkg-gensymbols reads them off the library.
# Usage: check_debian_symbols.sh SYMBOLS_FILE EXPORT_LIST VERSION_NODE
set -euo pipefail
symbols="$1" list="$2" node="$3"
expected=$( (grep -v '^#' "$list" | awk -v node="$node" '{print $1 "@" node}'; echo "$node@$node") | sort)
actual=$(awk '/^ / {print $1}' "$symbols" | sort)
if [ "$expected" != "$actual" ]; then
  echo "$symbols differs from $list:"; diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$symbols: $(echo $actual)"
