#!/usr/bin/env python3
"""Copies a static library of COFF objects, giving back every COMDAT section the section symbol
that stripping took away:
  comdat_symbols.py IN.a OUT.a AR RANLIB

Debian's MinGW libstdc++.a was stripped of the symbols of its per-function unwind sections
(.pdata$<function> on x86_64, .eh_frame$<function> on i686). GNU ld keeps such sections; lld
silently drops a COMDAT section without its symbol, so the library's functions lose their unwind
entries and an exception that passes through one of them damages the stack or ends the program.
The symbols put back are what the assembler writes for these sections (selection "any"); lld
then keeps each with the function it belongs to."""
import os
import struct
import subprocess
import sys
import tempfile

LNK_COMDAT = 0x1000
STATIC = 3
SELECT_ANY = 2


def restore_section_symbols(obj):
    """The object with the missing section symbols appended, and how many there were."""
    machine, nsec, _, symptr, nsym, optsize, _ = struct.unpack_from("<HHIIIHH", obj, 0)
    if machine not in (0x8664, 0x14C) or symptr == 0:
        return obj, 0
    strtab = symptr + 18 * nsym
    if strtab + 4 > len(obj) or strtab + struct.unpack_from("<I", obj, strtab)[0] != len(obj):
        raise ValueError("the symbol and string tables are not at the end of the object")
    defined = set()
    i = 0
    while i < nsym:
        value, section, _, storage, naux = struct.unpack_from("<IhHBB", obj, symptr + 18 * i + 8)
        if storage == STATIC and naux and value == 0 and section > 0:
            defined.add(section)
        i += 1 + naux
    added = []
    for number in range(1, nsec + 1):
        header = 20 + optsize + 40 * (number - 1)
        name = obj[header:header + 8]
        size, _, relocs_at, _, relocs, _, flags = struct.unpack_from("<IIIIHHI", obj, header + 16)
        if not flags & LNK_COMDAT or number in defined:
            continue
        if name.startswith(b"/"):
            # A long section name already lies in the string table: the symbol names it there.
            name = struct.pack("<II", 0, int(name[1:].rstrip(b"\0")))
        symbol = name + struct.pack("<IhHBB", 0, number, 0, STATIC, 1)
        aux = struct.pack("<IHHIHB3x", size, relocs, 0, 0, 0, SELECT_ANY)
        added.append(symbol + aux)
    if not added:
        return obj, 0
    out = bytearray(obj[:strtab])
    struct.pack_into("<I", out, 12, nsym + 2 * len(added))
    return bytes(out) + b"".join(added) + obj[strtab:], len(added)


def main(source, target, ar, ranlib):
    with tempfile.TemporaryDirectory() as folder:
        members = subprocess.run([ar, "t", source], check=True, capture_output=True,
                                 text=True).stdout.split()
        if len(members) != len(set(members)):
            sys.exit(f"comdat_symbols.py: {source} holds members of the same name")
        subprocess.run([ar, "x", os.path.abspath(source)], check=True, cwd=folder)
        restored = 0
        for member in members:
            path = os.path.join(folder, member)
            with open(path, "rb") as f:
                obj, count = restore_section_symbols(f.read())
            if count:
                with open(path, "wb") as f:
                    f.write(obj)
                restored += count
        os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
        partial = target + ".part"
        if os.path.exists(partial):
            os.remove(partial)
        subprocess.run([ar, "qc", os.path.abspath(partial)] + members, check=True, cwd=folder)
        subprocess.run([ranlib, partial], check=True)
        os.replace(partial, target)
    print(f"comdat_symbols.py: {restored} section symbols restored in {target}")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.splitlines()[2])
    main(*sys.argv[1:])
