"""Pager tables for the end-to-end tests, written byte by byte from the
published DBF layout over the structure of the delivered empty table, and
their index built by the program-directory generator (which indexes a table
that stands in the directory without touching it)."""

import os
import struct
import subprocess

import harness

SOURCE_DIR = os.environ.get("ZUL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
ZULGEN = os.path.join(harness.BUILD_DIR, "gen", "zulgen")


def fields(table):
    """[(name, type, offset in the record, width)] from the table's header."""
    out, at, offset = [], 32, 1
    while table[at] != 0x0D:
        name = table[at:at + 11].split(b"\0")[0].decode("ascii")
        kind, width = chr(table[at + 11]), table[at + 16]
        out.append((name, kind, offset, width))
        offset += width
        at += 32
    return out


def record(layout, length, values):
    """One live record: blanks, 0 in every numeric field, then the values
    (str for C, int for N, "YYYYMMDD" for D)."""
    rec = bytearray(b" " * length)
    for name, kind, offset, width in layout:
        if name in values:
            v = values[name]
            text = str(v).rjust(width) if kind == "N" else str(v).ljust(width)
        elif kind == "N":
            text = "0".rjust(width)
        else:
            continue
        rec[offset:offset + width] = text.encode("cp437")[:width]
    return bytes(rec)


def write_table(directory, records, updated=(126, 12, 22)):
    """Replaces the directory's pager table with these records (dicts of
    field values) and builds its index."""
    path = os.path.join(directory, "ZULPAGER.NGA")
    with open(path, "rb") as f:
        empty = f.read()
    header_length, record_length = struct.unpack_from("<HH", empty, 8)
    layout = fields(empty)
    header = bytearray(empty[:header_length])
    header[1:4] = bytes(updated)
    struct.pack_into("<I", header, 4, len(records))
    body = b"".join(record(layout, record_length, r) for r in records)
    with open(path, "wb") as f:
        f.write(bytes(header) + body + b"\x1a")
    os.remove(os.path.join(directory, "ZULPAGER.SRT"))
    subprocess.run([ZULGEN, os.path.join(SOURCE_DIR, "station"), directory], check=True,
                   capture_output=True, timeout=60)
    return layout, header_length, record_length


def field_span(layout, header_length, record_length, recno, name):
    """The byte range of a field of record recno (1-based) in the file."""
    for n, _, offset, width in layout:
        if n == name:
            start = header_length + (recno - 1) * record_length + offset
            return start, start + width
    raise KeyError(name)
