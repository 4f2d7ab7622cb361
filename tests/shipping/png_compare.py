#!/usr/bin/env python3
"""png_compare.py DIR_A DIR_B: the last captured frame (frame-NNNNNN.png) of
each folder must have the same size and the same pixels. Decodes the PNGs
itself (8-bit, not interlaced, as the engine writes them)."""
import glob
import os
import struct
import sys
import zlib


def decode(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("%s is not a PNG" % path)
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    w, h, depth, colour, _, _, interlace = head
    if depth != 8 or interlace or colour not in (2, 6):
        sys.exit("%s: only 8-bit RGB or RGBA without interlace is read here" % path)
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    if bpp == 3:  # compare as RGBA
        out = bytearray(b"".join(out[i:i + 3] + b"\xff" for i in range(0, len(out), 3)))
    return w, h, bytes(out)


def last_frame(folder):
    frames = sorted(glob.glob(os.path.join(folder, "frame-*.png")))
    if not frames:
        sys.exit("FAIL: no captured frame in %s" % folder)
    return frames[-1]


def main():
    a, b = last_frame(sys.argv[1]), last_frame(sys.argv[2])
    if os.path.basename(a) != os.path.basename(b):
        sys.exit("FAIL: last frames differ in number: %s and %s" % (a, b))
    wa, ha, pa = decode(a)
    wb, hb, pb = decode(b)
    if (wa, ha) != (wb, hb):
        sys.exit("FAIL: %s is %dx%d, %s is %dx%d" % (a, wa, ha, b, wb, hb))
    if pa != pb:
        diff = sum(1 for i in range(0, len(pa), 4) if pa[i:i + 4] != pb[i:i + 4])
        sys.exit("FAIL: %s and %s differ in %d pixels" % (a, b, diff))
    print("same frame: %s (%dx%d), %s" % (os.path.basename(a), wa, ha, b))


if __name__ == "__main__":
    main()
