#!/usr/bin/env python3
"""Packs square PNG images (8-bit RGBA, as rsvg-convert writes them) into one .ico file.

Usage: make_ico.py OUT.ico IMAGE.png...

Images below 256 pixels are stored as 32-bit BGRA bitmaps with an AND mask, which every
icon reader understands; the 256-pixel image stays PNG-compressed, as icon files allow.
"""
import struct
import sys
import zlib


def read_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color != 6 or interlace != 0:
        raise ValueError("expected 8-bit RGBA without interlacing")
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = prev[i]
            corner = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def bitmap_entry(width, height, rows):
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b""
    for row in reversed(rows):  # bottom-up
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = b"\x00" * (mask_stride * height)  # all visible: the alpha channel decides
    return header + pixels + mask


def main():
    out, images = sys.argv[1], sys.argv[2:]
    entries = []
    for path in images:
        data = open(path, "rb").read()
        width, height, rows = read_png(data)
        if width != height:
            raise ValueError(path + ": icon images must be square")
        body = data if width >= 256 else bitmap_entry(width, height, rows)
        entries.append((width, body))
    offset = 6 + 16 * len(entries)
    directory, bodies = b"", b""
    for width, body in entries:
        side = 0 if width >= 256 else width
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies += body
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(entries)) + directory + bodies)


if __name__ == "__main__":
    main()
