#!/usr/bin/env python3
"""Builds resources/presets.zip, the factory-preset archive compiled into the plug-in.

The presets come from factory_presets.tsv beside this script. Every preset file is written
byte for byte the way the plug-in's own preset writer lays it out (JUCE's XmlElement text of
the parameter tree, CRLF line ends, line-wrap 60), with every value written as the framework
writes the float that the parameter would hold. The ZIP is written by hand so that its bytes
depend on nothing but the table and zlib: fixed timestamps, fixed file modes, no comment.

    python3 make_presets.py            write resources/presets.zip
    python3 make_presets.py --check    exit 1 if resources/presets.zip is not what the table gives
    python3 make_presets.py --out-dir DIR   also write the preset files under DIR
"""

import argparse
import csv
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE_PATH = os.path.join(HERE, "factory_presets.tsv")
ZIP_PATH = os.path.join(os.path.dirname(HERE), "presets.zip")

ROOT_TAG = "QuillmereIdentifier2"
PRESET_EXT = ".QuillmerePreset"
FOLDERS = [("Factory", 5), ("Quandrel", 5), ("Plexo Varn", 34)]

# id: (kind, start, end, interval) in each parameter's own unit.
PARAMETERS = {
    "bp": ("bool", 0.0, 1.0, 1.0),
    "dk": ("float", 0.0, 100.0, 0.01),
    "vol": ("float", 0.25, 4.0, 0.001),
    "mix": ("float", 0.0, 100.0, 0.01),
    "lpf": ("float", 20.0, 20000.0, 0.1),
    "hpf": ("float", 20.0, 20000.0, 0.1),
    "srr": ("float", 0.0, 100.0, 0.01),
    "blendx": ("float", 0.0, 100.0, 0.01),
    "blendy": ("float", 0.0, 100.0, 0.01),
    "algoa": ("choice", 0.0, 11.0, 1.0),
    "algob": ("choice", 0.0, 11.0, 1.0),
    "algoc": ("choice", 0.0, 11.0, 1.0),
    "algod": ("choice", 0.0, 11.0, 1.0),
}
ALGOS = ["algoa", "algob", "algoc", "algod"]
# The parameter store keeps its PARAM children sorted by id; mixlock never goes into a preset.
SORTED_IDS = sorted(PARAMETERS)
ALGOS_LAST_IDS = [i for i in SORTED_IDS if i not in ALGOS] + ALGOS

# 1 January 2024, 12:00:00, in MS-DOS form.
DOS_TIME = (12 << 11) | (0 << 5) | 0
DOS_DATE = ((2024 - 1980) << 9) | (1 << 5) | 1
FILE_MODE = 0o100644
DIR_MODE = 0o040755
MSDOS_DIRECTORY = 0x10
MADE_BY_UNIX = (3 << 8) | 20


# ---------------------------------------------------------------------------------------------
# Numbers as the plug-in holds and writes them

def f32(x):
    """Rounds to the nearest 32-bit float."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def snap_to_legal(value, start, end, interval):
    """The parameter range's own snapping, in 32-bit float arithmetic, step by step."""
    v, start, end, interval = f32(value), f32(start), f32(end), f32(interval)
    steps = math.floor(f32(f32(f32(v - start) / interval) + f32(0.5)))
    v = f32(start + f32(interval * steps))
    return start if v <= start else (end if v >= end else v)


def _reduce_length_of_float_string(s):
    # Trims trailing zeros of the mantissa and a zero or "+" exponent the framework's way.
    end = len(s)
    trim_start = trim_end = end
    exp_trim_start = exp_trim_end = end
    current = "\0"
    c = end - 1
    while c > 0:
        current = s[c]
        if current == "0" and c + 1 == trim_start:
            trim_start -= 1
        elif current == ".":
            if trim_start == c + 1 and trim_start != end and s[trim_start] == "0":
                trim_start += 1
            break
        elif current in "eE":
            nxt = c + 1
            if nxt != end:
                if s[nxt] == "-":
                    nxt += 1
                exp_trim_start = nxt
                if nxt != end and s[nxt] == "+":
                    nxt += 1
                exp_trim_end = nxt
            while nxt != end:
                ch = s[nxt]
                nxt += 1
                if ch != "0":
                    break
                exp_trim_end = nxt
            if exp_trim_end == end:
                exp_trim_start = c
            trim_start = trim_end = c
        c -= 1

    if (trim_start != trim_end and current == ".") or exp_trim_start != exp_trim_end:
        if trim_start == trim_end:
            return s[:exp_trim_start] + s[exp_trim_end:]
        if exp_trim_start == exp_trim_end:
            return s[:trim_start] + s[trim_end:]
        if trim_end == exp_trim_start:
            return s[:trim_start] + s[exp_trim_end:]
        return s[:trim_start] + s[trim_end:exp_trim_start] + s[exp_trim_end:]
    return s


def serialise_double(x):
    """The framework's text for a double held in a tree property."""
    a = abs(x)
    if a >= 1.0e6 or a <= 1.0e-5:
        return _reduce_length_of_float_string("%.15e" % x)
    if float(int(x)) == x:
        return "%.1f" % x
    if a < 1.0:
        if a >= 1.0e-3:
            places = 16 if a >= 1.0e-1 else (17 if a >= 1.0e-2 else 18)
        else:
            places = 19 if a >= 1.0e-4 else 20
    elif a < 1.0e3:
        places = 15 if a < 1.0e1 else (14 if a < 1.0e2 else 13)
    else:
        places = 12 if a < 1.0e4 else (11 if a < 1.0e5 else 10)
    return _reduce_length_of_float_string("%.*f" % (places, x))


def value_text(param_id, value):
    """Text of a table value as the parameter store writes it after taking the value in."""
    kind, start, end, interval = PARAMETERS[param_id]
    if not start <= value <= end:
        raise ValueError("%s = %r is outside %r..%r" % (param_id, value, start, end))
    if abs(value / interval - round(value / interval)) > 1e-6:
        raise ValueError("%s = %r is not a multiple of %r" % (param_id, value, interval))
    if kind == "float":
        return serialise_double(snap_to_legal(value, start, end, interval))
    return serialise_double(float(round(value)))


# ---------------------------------------------------------------------------------------------
# XML text as the framework writes it (default format: CRLF, two-space indent, wrap at 60)

_LEGAL = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
             " .,;:-()_+=?!$#@[]/|*%~{}'\\")
_ESCAPES = {"&": "&amp;", '"': "&quot;", ">": "&gt;", "<": "&lt;"}


def escape_attribute(text):
    out = []
    for ch in text:
        if ch in _LEGAL:
            out.append(ch)
        else:
            out.append(_ESCAPES.get(ch, "&#%d;" % ord(ch)))
    return "".join(out)


def element_text(tag, attributes, children, indent, wrap=60, newline="\r\n"):
    out = [" " * indent, "<", tag]
    attribute_indent = indent + len(tag) + 1
    line_length = 0
    for name, value in attributes:
        if line_length > wrap:
            out.append(newline + " " * attribute_indent)
            line_length = 0
        text = ' %s="%s"' % (name, escape_attribute(value))
        out.append(text)
        line_length += len(text.encode("utf-8"))
    if children:
        out.append(">")
        for child_tag, child_attributes, grandchildren in children:
            out.append(newline)
            out.append(element_text(child_tag, child_attributes, grandchildren, indent + 2, wrap, newline))
        out.append(newline + " " * indent + "</" + tag + ">")
    else:
        out.append("/>")
    return "".join(out)


def document_text(tag, attributes, children):
    return ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
            + element_text(tag, attributes, children, 0) + "\r\n")


# ---------------------------------------------------------------------------------------------
# The table

def read_table(path=TABLE_PATH):
    with open(path, newline="", encoding="utf-8") as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    rows = list(csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE))
    expected_columns = ["folder", "name", "order"] + SORTED_IDS + ["editor"]
    if not rows or list(rows[0].keys()) != expected_columns:
        raise ValueError("table columns must be: " + " ".join(expected_columns))

    presets = []
    for row in rows:
        values = {pid: float(row[pid]) for pid in SORTED_IDS}
        if values["bp"] != 0:
            raise ValueError("%s: factory presets never bypass" % row["name"])
        if row["order"] not in ("sorted", "algos-last"):
            raise ValueError("%s: unknown order %r" % (row["name"], row["order"]))
        editor = []
        if row["editor"] != "-":
            for pair in row["editor"].split():
                name, number = pair.split("=")
                editor.append((name, str(int(number))))
            if row["order"] != "algos-last":
                raise ValueError("%s: the editor line stands before algoa" % row["name"])
        presets.append({"folder": row["folder"], "name": row["name"], "order": row["order"],
                        "values": values, "editor": editor})

    counts = [(p["folder"]) for p in presets]
    expected = [folder for folder, n in FOLDERS for _ in range(n)]
    if counts != expected:
        raise ValueError("table must hold, in order: " + ", ".join("%s %d" % fn for fn in FOLDERS))
    names = [(p["folder"], p["name"]) for p in presets]
    if len(set(names)) != len(names):
        raise ValueError("duplicate preset name")
    return presets


def preset_text(preset):
    ids = SORTED_IDS if preset["order"] == "sorted" else ALGOS_LAST_IDS
    children = []
    for pid in ids:
        if pid == "algoa" and preset["editor"]:
            children.append(("editor", preset["editor"], []))
        children.append(("PARAM", [("id", pid), ("value", value_text(pid, preset["values"][pid]))], []))
    return document_text(ROOT_TAG, [], children)


def archive_entries(presets):
    """(name, data or None for a folder) in archive order."""
    entries = []
    for folder, _ in FOLDERS:
        entries.append((folder + "/", None))
        for p in presets:
            if p["folder"] == folder:
                entries.append((folder + "/" + p["name"] + PRESET_EXT, preset_text(p).encode("utf-8")))
    return entries


# ---------------------------------------------------------------------------------------------
# ZIP

def zip_bytes(entries):
    local = bytearray()
    central = bytearray()
    for name, data in entries:
        raw_name = name.encode("ascii")
        if name.startswith("/") or ".." in name.split("/") or "\\" in name:
            raise ValueError("unsafe entry name " + name)
        offset = len(local)
        if data is None:
            method, version, payload, crc, size = 0, 10, b"", 0, 0
            attributes = (DIR_MODE << 16) | MSDOS_DIRECTORY
        else:
            compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 8, zlib.Z_DEFAULT_STRATEGY)
            payload = compressor.compress(data) + compressor.flush()
            method, version, crc, size = 8, 20, zlib.crc32(data), len(data)
            attributes = FILE_MODE << 16
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, version, 0, method, DOS_TIME, DOS_DATE,
                             crc, len(payload), size, len(raw_name), 0)
        local += raw_name + payload
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, MADE_BY_UNIX, version, 0, method,
                               DOS_TIME, DOS_DATE, crc, len(payload), size, len(raw_name), 0, 0, 0,
                               0, attributes, offset)
        central += raw_name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(local), 0)
    return bytes(local + central + end)


def build(table_path=TABLE_PATH):
    presets = read_table(table_path)
    entries = archive_entries(presets)
    return entries, zip_bytes(entries)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build the factory-preset archive.")
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed archive instead of writing it")
    parser.add_argument("--out-dir", help="also write the preset files under this folder")
    parser.add_argument("--zip", default=ZIP_PATH, help="archive path (default: %(default)s)")
    args = parser.parse_args(argv)

    entries, data = build()

    if args.check:
        try:
            with open(args.zip, "rb") as f:
                committed = f.read()
        except OSError as e:
            print("presets: cannot read %s: %s" % (args.zip, e))
            return 1
        if committed != data:
            print("presets: %s is stale (%d bytes, table gives %d); run make_presets.py"
                  % (args.zip, len(committed), len(data)))
            return 1
        print("presets: %s matches the table (%d entries, %d bytes)" % (args.zip, len(entries), len(data)))
        return 0

    with open(args.zip, "wb") as f:
        f.write(data)
    if args.out_dir:
        for name, content in entries:
            path = os.path.join(args.out_dir, *name.rstrip("/").split("/"))
            if content is None:
                os.makedirs(path, exist_ok=True)
            else:
                with open(path, "wb") as f:
                    f.write(content)
    print("presets: wrote %s (%d entries, %d bytes)" % (args.zip, len(entries), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
