#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""Checks the identity of the cross-built 7318JPEGZoom.dll with pefile.

The export table (module name, names at ordinals, undecorated), the machine
(i686 or x86_64),
the import table (system DLLs and the FFmpeg 5.1 DLLs with the functions listed
in cmake/windows/<dll>.exports), every field of the version record and, with
--stripped, that the DLL holds no debug information but a debug link to the
<dll>.debug file beside it, which holds the library's.
Exits non-zero when any check fails.
"""
import argparse
import pathlib
import struct
import subprocess
import sys
import zlib

import pefile

EXPORTS = {1: "ZoomJPEG", 2: "ZoomYUY2", 3: "GetMaxJPEGSize", 4: "ZoomJPEGEx", 5: "ZoomYUY2Ex",
           6: "ZoomJPEGRegion", 7: "ZoomYUY2Region", 8: "GetZoomLibraryInfo"}
FIXED_FILE_INFO = {
    "Signature": 0xFEEF04BD,
    "StrucVersion": 0x00010000,
    "FileVersionMS": 0x00010000,  # 1.0
    "FileVersionLS": 0x00000002,  # .0.2
    "ProductVersionMS": 0x00010000,
    "ProductVersionLS": 0x00000002,
    "FileFlagsMask": 0x17,
    "FileFlags": 0,
    "FileOS": 0x4,  # VOS__WINDOWS32
    "FileType": 0x2,  # VFT_DLL
    "FileSubtype": 0,
    "FileDateMS": 0,
    "FileDateLS": 0,
}
STRING_TABLE_KEY = b"080404b0"  # language 0804, code page 04B0
STRINGS = {
    b"FileDescription": b"JPEG Dynamic Link Library",
    b"FileVersion": b"1, 0, 0, 2",
    b"InternalName": b"7318JPEG",
    b"OriginalFilename": b"7318JPEG.dll",
    b"ProductVersion": b"1, 0, 0, 2",
}
TRANSLATION = "0x0804 0x04b0"
RESOURCE_LANGUAGE = 0x0804
# What every Windows installation has; MinGW's runtime DLLs are not among them.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll"}
SYSTEM_DLL_PREFIXES = ("api-ms-win-crt-",)
MACHINES = {"i686": 0x14C, "x86_64": 0x8664}  # IMAGE_FILE_MACHINE_I386, _AMD64


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def expect(self, condition, what, detail=""):
        if condition:
            self.passed += 1
            print(f"ok    {what}")
        else:
            self.failed += 1
            print(f"FAIL  {what}{': ' + detail if detail else ''}")

    def equal(self, actual, expected, what):
        self.expect(actual == expected, what, f"got {actual!r}, want {expected!r}")


def read_export_list(path):
    names = []
    for line in path.read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            names.append(line)
    return names


def check_machine(pe, target, checks):
    checks.equal(hex(pe.FILE_HEADER.Machine), hex(MACHINES[target]), f"machine is {target}")
    checks.expect(pe.is_dll(), "image is a DLL")


def check_exports(pe, checks):
    directory = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    checks.expect(directory is not None, "export table present")
    if directory is None:
        return
    checks.equal(directory.name, b"7318JPEGZoom.dll", "export table module name")
    checks.equal(directory.struct.Base, 1, "ordinal base")
    by_ordinal = {s.ordinal: (s.name.decode() if s.name else None) for s in directory.symbols}
    for ordinal, name in EXPORTS.items():
        checks.equal(by_ordinal.get(ordinal), name, f"ordinal {ordinal} is {name}, undecorated")
    checks.equal(sorted(by_ordinal), sorted(EXPORTS), f"no exports beyond ordinals 1 to {max(EXPORTS)}")
    forwarded = [s.name for s in directory.symbols if s.forwarder]
    checks.equal(forwarded, [], "no forwarded exports")


def check_imports(pe, checks, ffmpeg_lists, ffmpeg_used):
    imported = {}
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        names = {i.name.decode() if i.name else f"#{i.ordinal}" for i in entry.imports}
        imported[entry.dll.decode().lower()] = names
    for dll in sorted(imported):
        allowed = dll in SYSTEM_DLLS or dll.startswith(SYSTEM_DLL_PREFIXES) or dll in ffmpeg_lists
        checks.expect(allowed, f"import of {dll} is a system or FFmpeg DLL")
    for dll, listed in sorted(ffmpeg_lists.items()):
        names = imported.get(dll, set())
        unlisted = sorted(names - set(listed))
        checks.equal(unlisted, [], f"{dll}: imports only listed functions")
        if ffmpeg_used:
            missing = sorted(set(listed) - names)
            checks.equal(missing, [], f"{dll}: no listed function left unimported")
        else:
            checks.equal(sorted(names), [], f"{dll}: not imported while no code calls FFmpeg")


def check_version_record(pe, checks):
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    checks.expect(bool(fixed), "version record present")
    if not fixed:
        return
    checks.equal(len(fixed), 1, "one fixed version part")
    for field, value in FIXED_FILE_INFO.items():
        checks.equal(hex(getattr(fixed[0], field)), hex(value), f"fixed part {field}")

    tables, translations = [], []
    for file_info in pe.FileInfo[0]:
        if file_info.Key == b"StringFileInfo":
            tables.extend(file_info.StringTable)
        elif file_info.Key == b"VarFileInfo":
            translations.extend(var.entry.get(b"Translation") for var in file_info.Var)
    checks.equal([t.LangID for t in tables], [STRING_TABLE_KEY],
                 "one string table, language 0804, code page 04B0")
    if tables:
        for key, value in STRINGS.items():
            checks.equal(tables[0].entries.get(key), value, f"string {key.decode()}")
        checks.equal(sorted(tables[0].entries), sorted(STRINGS), "no further strings")
    checks.equal(translations, [TRANSLATION], "translation entry 0804, 04B0")

    version_resources = [
        (name.id, language.id)
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries
        if kind.id == pefile.RESOURCE_TYPE["RT_VERSION"]
        for name in kind.directory.entries
        for language in name.directory.entries
    ]
    checks.equal(version_resources, [(1, RESOURCE_LANGUAGE)],
                 "one version resource, id 1, language 0804")


def section_names(pe):
    """Section names and sections; a name of over 8 bytes is "/offset" into
    the COFF string table, which follows the symbol table."""
    data = pe.__data__
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    for section in pe.sections:
        name = section.Name.rstrip(b"\0")
        if name.startswith(b"/"):
            start = strings + int(name[1:])
            name = data[start:data.find(b"\0", start)]
        yield name.decode(), section


def check_debug_link(pe, dll, checks):
    sections = dict(section_names(pe))
    debug_sections = sorted(name for name in sections if name.startswith(".debug"))
    checks.equal(debug_sections, [], "no debug information in the DLL")
    link = sections.get(".gnu_debuglink")
    checks.expect(link is not None, "debug link present")
    if link is None:
        return
    content = link.get_data()
    name = content[:content.index(b"\0")].decode()
    checks.equal(name, dll.name + ".debug", "debug link names the .debug file beside the DLL")
    debug_file = dll.with_name(name)
    checks.expect(debug_file.is_file(), f"{name} beside the DLL")
    if not debug_file.is_file():
        return
    crc_offset = (len(name) + 1 + 3) // 4 * 4
    (crc,) = struct.unpack_from("<I", content, crc_offset)
    debug_bytes = debug_file.read_bytes()
    checks.equal(hex(zlib.crc32(debug_bytes)), hex(crc), f"{name} is the one the link names (CRC)")
    debug_sections = dict(section_names(pefile.PE(data=debug_bytes)))
    line_table = debug_sections.get(".debug_line_str") or debug_sections.get(".debug_line")
    checks.expect(line_table is not None and b"zoom_api.cpp" in line_table.get_data(),
                  f"{name} holds the line table of the library's own sources")


def check_lists_against_ffmpeg(ffmpeg_lists, libdir, checks):
    """Every listed function is exported by the same major version on Linux."""
    for dll, listed in sorted(ffmpeg_lists.items()):
        stem, major = dll[: -len(".dll")].rsplit("-", 1)
        library = libdir / f"lib{stem}.so.{major}"
        nm = subprocess.run(["nm", "-D", "--defined-only", str(library)],
                            capture_output=True, text=True, check=False)
        if nm.returncode != 0:
            checks.expect(False, f"{library} readable", nm.stderr.strip())
            continue
        defined = {line.split()[-1].split("@")[0] for line in nm.stdout.splitlines() if line}
        missing = sorted(set(listed) - defined)
        checks.equal(missing, [], f"{dll}: every listed function exists in {library.name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("dll", type=pathlib.Path)
    parser.add_argument("--target", choices=sorted(MACHINES), required=True,
                        help="the processor the DLL is built for")
    parser.add_argument("--exports-dir", type=pathlib.Path, required=True,
                        help="folder of the <dll>.exports lists")
    parser.add_argument("--ffmpeg-used", action="store_true",
                        help="the library calls FFmpeg: every listed function must be imported")
    parser.add_argument("--ffmpeg-libdir", type=pathlib.Path,
                        help="folder of the build machine's FFmpeg 5.1 shared libraries, "
                             "to check the lists against")
    parser.add_argument("--stripped", action="store_true",
                        help="the DLL is stripped and links to its .debug file beside it")
    args = parser.parse_args()

    ffmpeg_lists = {f"{p.stem}.dll": read_export_list(p)
                    for p in sorted(args.exports_dir.glob("*.exports"))}
    if not ffmpeg_lists:
        sys.exit(f"no *.exports lists in {args.exports_dir}")
    checks = Checks()
    pe = pefile.PE(str(args.dll))
    check_machine(pe, args.target, checks)
    check_exports(pe, checks)
    check_imports(pe, checks, ffmpeg_lists, args.ffmpeg_used)
    check_version_record(pe, checks)
    if args.stripped:
        check_debug_link(pe, args.dll, checks)
    if args.ffmpeg_libdir:
        check_lists_against_ffmpeg(ffmpeg_lists, args.ffmpeg_libdir, checks)
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
