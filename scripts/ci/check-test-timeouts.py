#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Fails when a test of the build tree has no TIMEOUT: a hang must fail its
test, not stall the run. Use: check-test-timeouts.py BUILD_DIR"""
import json
import subprocess
import sys

listing = subprocess.run(["ctest", "--test-dir", sys.argv[1], "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
tests = json.loads(listing)["tests"]
unlimited = [t["name"] for t in tests
             if not any(p["name"] == "TIMEOUT" for p in t.get("properties", []))]
for name in unlimited:
    print(f"no TIMEOUT: {name}", file=sys.stderr)
print(f"test timeouts: {len(tests) - len(unlimited)} of {len(tests)} tests have one")
sys.exit(1 if unlimited or not tests else 0)
