#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Checks that a bundle's third-party notices cover the toolchain runtime in its DLLs.

Reads the DLLs' link maps, finds every object of the mingw-w64 toolchain that
the link took (archive members and start-up objects), names each one's source
file from its debug information and that file's licence from Debian's
copyright file of mingw-w64 (the last stanza whose Files pattern matches, as
that format reads). GCC's own objects are under the GCC Runtime Library
Exception; import records, which dlltool makes from mingw-w64's .def files,
are under the licence of the package as a whole. Each licence found must be
named on a "Licence (Debian): NAME" line of the notices.

Use: check_runtime_notices.py --target TARGET --notices FILE MAP...
"""

import argparse
import collections
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"
GCC_LICENCE = "GPL-3+ with the GCC Runtime Library Exception 3.1"


def toolchain_objects(map_path):
    """(archive or None, object path or member) for each toolchain input of one link."""
    objects = set()
    in_members = False
    with open(map_path, errors="replace") as lines:
        for line in lines:
            if line.startswith("Archive member included"):
                in_members = True
                continue
            if re.match(r"(Discarded input sections|Allocating common symbols|Memory Configuration)", line):
                in_members = False
            if in_members and line.startswith("/usr/"):
                found = re.match(r"(\S+\.a)\((\S+)\)", line)
                if found:
                    objects.add((os.path.realpath(found.group(1)), found.group(2)))
            elif line.startswith("LOAD /usr/") and line.rstrip().endswith(".o"):
                objects.add((None, os.path.realpath(line.split()[1])))
    return objects


def copyright_stanzas(path):
    """[(patterns, licence)] of a machine-readable Debian copyright file, in order."""
    stanzas = []
    with open(path) as text:
        for paragraph in text.read().split("\n\n"):
            patterns, licence, in_files = [], None, False
            for line in paragraph.split("\n"):
                if line.startswith("Files:"):
                    patterns, in_files = line[len("Files:"):].split(), True
                elif in_files and line[:1] in (" ", "\t"):
                    patterns += line.split()
                else:
                    in_files = False
                    if line.startswith("License:"):
                        licence = line[len("License:"):].strip()
            if patterns and licence:
                stanzas.append((patterns, licence))
    return stanzas


def licence_of(source, stanzas):
    licence = None
    for patterns, name in stanzas:
        if any(fnmatch.fnmatchcase(source, pattern) for pattern in patterns):
            licence = name
    return licence


def source_of(objdump, path):
    """The compile unit's file name, None for an import record, or '' when unknown."""
    info = subprocess.run([objdump, "--dwarf=info", path], capture_output=True, text=True, check=True).stdout
    unit = info.find("DW_TAG_compile_unit")
    found = re.compile(r"DW_AT_name\s*:\s*(?:\(.*?\):\s*)?(\S+)").search(info, unit) if unit >= 0 else None
    if found:
        return found.group(1).removeprefix("./")
    headers = subprocess.run([objdump, "-h", path], capture_output=True, text=True, check=True).stdout
    return None if re.search(r"\.idata\$[2-7]", headers) else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--target", required=True, help="i686 or x86_64")
    parser.add_argument("--notices", required=True)
    parser.add_argument("maps", nargs="+")
    args = parser.parse_args()
    objdump = f"{args.target}-w64-mingw32-objdump"
    stanzas = copyright_stanzas(MINGW_COPYRIGHT)
    package_licence = licence_of("any-file", stanzas)

    by_archive = collections.defaultdict(set)
    for map_path in args.maps:
        for archive, member in toolchain_objects(map_path):
            by_archive[archive].add(member)

    licences = collections.Counter()
    unknown = []
    with tempfile.TemporaryDirectory() as scratch:
        for archive, members in sorted(by_archive.items(), key=lambda item: item[0] or ""):
            paths = sorted(members)
            if archive:
                folder = os.path.join(scratch, str(len(os.listdir(scratch))))
                os.mkdir(folder)
                subprocess.run([f"{args.target}-w64-mingw32-ar", "x", "--output", folder, archive, *paths], check=True)
                paths = [os.path.join(folder, member) for member in paths]
            for path in paths:
                label = f"{archive}({os.path.basename(path)})" if archive else path
                if "/lib/gcc/" in (archive or path):
                    licences[GCC_LICENCE] += 1
                    continue
                source = source_of(objdump, path)
                licence = package_licence if source is None else licence_of(source, stanzas) if source else None
                if licence:
                    licences[licence] += 1
                else:
                    unknown.append(f"{label}: {source or 'no source file'}")

    with open(args.notices) as text:
        covered = set(re.findall(r"^Licence \(Debian\): (.+?)\s*$", text.read(), re.M))
    missing = sorted(set(licences) - covered)
    for line in unknown:
        print(f"no licence known for {line}", file=sys.stderr)
    for licence in missing:
        print(f"{args.notices} names no 'Licence (Debian): {licence}', which {licences[licence]} objects of the "
              f"DLLs are under", file=sys.stderr)
    if unknown or missing or not licences:
        return 1
    print(f"runtime notices: {sum(licences.values())} toolchain objects in {len(args.maps)} DLLs, under " +
          ", ".join(f"{name} ({count})" for name, count in sorted(licences.items())) + f"; all named in "
          f"{os.path.basename(args.notices)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
