#!/usr/bin/env python3
"""Reads back the resources of a Windows executable (PE32+) as JSON: the
icons of its icon group (sizes), its version information (the fixed file
version and the strings) and its manifest (the text).

    python3 scripts/windows-resources.py PROGRAM.exe

Used by scripts/check-windows-installer.sh; reads the file itself, so it
needs nothing but Python."""
import json
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(data):
    """{type: {name: bytes}} of the first language of every resource."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if rsrc_rva == 0:
        return {}
    table = optional + optional_size
    spans = []
    for i in range(sections):
        va_size, va, raw_size, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        spans.append((va, max(va_size, raw_size), raw))

    def offset(rva):
        for va, size, raw in spans:
            if va <= rva < va + size:
                return rva - va + raw
        raise ValueError("RVA 0x%x outside every section" % rva)

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + i * 8)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for kind, kind_dir in entries(0):
        for name, name_dir in entries(kind_dir & 0x7FFFFFFF):
            for _, leaf in entries(name_dir & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = offset(rva)
                found.setdefault(kind, {})[name] = data[start:start + size]
                break
    return found


def version_block(data, at=0):
    """(key, value bytes, text?, children) of a VS_VERSIONINFO-style block."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[cursor:cursor + value_bytes]
    cursor = (cursor + value_bytes + 3) & ~3
    children = []
    while cursor < end:
        child = version_block(data, cursor)
        children.append(child[:4])
        cursor = (cursor + child[4] + 3) & ~3
    return key, value, kind == 1, children, length


def version_info(data):
    key, fixed, _, children, _ = version_block(data)
    info = {"key": key, "strings": {}}
    if len(fixed) >= 52 and struct.unpack_from("<I", fixed, 0)[0] == 0xFEEF04BD:
        ms, ls = struct.unpack_from("<II", fixed, 8)
        info["file_version"] = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        ms, ls = struct.unpack_from("<II", fixed, 16)
        info["product_version"] = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    for child_key, _, _, tables in children:
        if child_key != "StringFileInfo":
            continue
        for table_key, _, _, strings in tables:
            info["language"] = table_key
            for name, value, _, _ in strings:
                info["strings"][name] = value.decode("utf-16-le").rstrip("\0")
    return info


def main():
    data = open(sys.argv[1], "rb").read()
    found = resources(data)
    report = {"icons": [], "version": None, "manifest": None}
    for group in found.get(RT_GROUP_ICON, {}).values():
        count = struct.unpack_from("<H", group, 4)[0]
        for i in range(count):
            width, height = group[6 + i * 14], group[7 + i * 14]
            report["icons"].append("%dx%d" % (width or 256, height or 256))
    for version in found.get(RT_VERSION, {}).values():
        report["version"] = version_info(version)
    for manifest in found.get(RT_MANIFEST, {}).values():
        report["manifest"] = manifest.decode("utf-8")
    json.dump(report, sys.stdout, ensure_ascii=False, indent=1)
    print()


if __name__ == "__main__":
    main()
