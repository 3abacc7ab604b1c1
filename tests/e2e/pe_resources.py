#!/usr/bin/env python3
"""Reads the resources of a 32-bit Windows exe and prints what a user's system sees of them, as
JSON: the manifest's text, the icons of the first icon group (width, height, bits per pixel and
whether the picture is PNG or a bitmap), and the version information (the fixed file version and
the strings). Usage: pe_resources.py <exe>"""
import json
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an exe (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x10B:
            raise ValueError("not a 32-bit (PE32) exe")
        self.resource_rva = struct.unpack_from("<I", data, optional + 96 + 2 * 8)[0]
        self.sections = []
        for i in range(sections):
            offset = optional + optional_size + 40 * i
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, offset + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def at(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} is in no section")

    def entries(self, directory_offset):
        """(id, offset relative to the resource section, is a directory) of one directory."""
        base = self.at(self.resource_rva)
        named, numbered = struct.unpack_from("<HH", self.data, base + directory_offset + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + directory_offset + 16 + 8 * i)
            yield name, target & 0x7FFFFFFF, bool(target & 0x80000000)

    def resources(self):
        """{type: {id: bytes}}, the first language of each."""
        found = {}
        if self.resource_rva == 0:
            return found
        base = self.at(self.resource_rva)
        for kind, kinds, _ in self.entries(0):
            for ident, languages, _ in self.entries(kinds):
                for _, leaf, _ in self.entries(languages):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    found.setdefault(kind, {})[ident] = self.data[self.at(rva):self.at(rva) + size]
                    break
        return found


def align4(offset):
    return (offset + 3) & ~3


def version_node(block, offset):
    """One node of the version tree: (key, value bytes, is text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", block, offset)
    end = offset + length
    key_end = offset + 6
    while block[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = block[offset + 6:key_end].decode("utf-16-le")
    position = align4(key_end + 2)
    value_bytes = value_length * 2 if is_text else value_length
    value = block[position:position + value_bytes]
    position = align4(position + value_bytes)
    children = []
    while position < end:
        child = version_node(block, position)
        children.append(child)
        position = align4(child[4])
    return key, value, is_text, children, end


def version_info(block):
    key, fixed, _, children, _ = version_node(block, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("the version resource is not VS_VERSION_INFO")
    signature, _, file_ms, file_ls = struct.unpack_from("<IIII", fixed, 0)
    if signature != 0xFEEF04BD:
        raise ValueError("no fixed file information")
    strings = {}
    for child_key, _, _, tables, _ in children:
        if child_key != "StringFileInfo":
            continue
        for _, _, _, values, _ in tables:
            for name, value, _, _, _ in values:
                strings[name] = value.decode("utf-16-le").rstrip("\0")
    fixed_version = f"{file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}.{file_ls & 0xFFFF}"
    return {"file_version": fixed_version, "strings": strings}


def icons(resources):
    groups = resources.get(RT_GROUP_ICON, {})
    if not groups:
        return []
    group = groups[sorted(groups)[0]]
    count = struct.unpack_from("<H", group, 4)[0]
    result = []
    for i in range(count):
        width, height, _, _, _, bits, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        picture = resources.get(RT_ICON, {}).get(ident, b"")
        kind = "png" if picture.startswith(PNG_SIGNATURE) else "bitmap" if picture else "missing"
        result.append({"width": width or 256, "height": height or 256, "bits": bits, "format": kind})
    return result


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: pe_resources.py <exe>")
    with open(sys.argv[1], "rb") as exe:
        pe = PeFile(exe.read())
    resources = pe.resources()
    manifests = resources.get(RT_MANIFEST, {})
    versions = resources.get(RT_VERSION, {})
    print(json.dumps({
        "manifest_id": sorted(manifests)[0] if manifests else None,
        "manifest": manifests[sorted(manifests)[0]].decode("utf-8") if manifests else None,
        "icons": icons(resources),
        "version": version_info(versions[sorted(versions)[0]]) if versions else None,
    }, indent=1))


if __name__ == "__main__":
    main()
