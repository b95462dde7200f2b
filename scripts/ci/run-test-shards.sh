#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs a GoogleTest program in SHARDS shards side by side (an emulator is one
# process a core), each shard's output in LOG_DIR/shard-N.log, and fails when
# any shard fails, printing its log.
#
# Use: scripts/ci/run-test-shards.sh SHARDS LOG_DIR COMMAND [ARG...]
set -euo pipefail
shards=$1 log_dir=$2
shift 2
mkdir -p "$log_dir"

pids=()
for ((shard = 0; shard < shards; ++shard)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$@" > "$log_dir/shard-$shard.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((shard = 0; shard < shards; ++shard)); do
  if ! wait "${pids[$shard]}"; then
    failed=1
    echo "shard $shard of $shards failed:" >&2
    cat "$log_dir/shard-$shard.log" >&2
  fi
done
[ "$failed" = 0 ] && tail -q -n 1 "$log_dir"/shard-*.log
exit "$failed"
