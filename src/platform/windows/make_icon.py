#!/usr/bin/env python3
"""Draws the program's icon file from the desktop's icon drawing: the drawing rendered by
rsvg-convert at each size Windows asks for (the title bar, the taskbar, Explorer's
views), each kept as a PNG image, which an icon file may hold since Windows Vista.

rsvg-convert writes an opaque drawing as RGB without alpha, which Wine's icons take with
red and blue swapped; every image is written again as RGBA, the form Windows documents.

Usage: make_icon.py PATH_TO_RSVG_CONVERT DRAWING.svg ICON.ico
"""

import struct
import subprocess
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# PNG's colour types of 8-bit images, by the bytes of a pixel.
RGB, RGBA = 2, 6
PIXEL_BYTES = {RGB: 3, RGBA: 4}


def rendered(rsvg_convert, drawing, size):
    return subprocess.run([rsvg_convert, "--width", str(size), "--height", str(size), drawing],
                          check=True, capture_output=True).stdout


def chunks(png):
    position = len(PNG_SIGNATURE)
    while position < len(png):
        length, kind = struct.unpack(">I4s", png[position:position + 8])
        yield kind, png[position + 8:position + 8 + length]
        position += 12 + length


def unfiltered_rows(data, width, height, pixel_bytes):
    """The rows of pixels that PNG's per-row filters encode."""
    stride = width * pixel_bytes
    rows, above = [], bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = data[start], bytearray(data[start + 1:start + 1 + stride])
        for index in range(stride):
            left = line[index - pixel_bytes] if index >= pixel_bytes else 0
            up = above[index]
            up_left = above[index - pixel_bytes] if index >= pixel_bytes else 0
            if kind == 1:
                line[index] = (line[index] + left) & 0xFF
            elif kind == 2:
                line[index] = (line[index] + up) & 0xFF
            elif kind == 3:
                line[index] = (line[index] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - up_left), 2, up_left))[2]
                line[index] = (line[index] + nearest) & 0xFF
        rows.append(bytes(line))
        above = line
    return rows


def as_rgba(png):
    """The PNG image written again as 8-bit RGBA, unfiltered, opaque where it was RGB."""
    header = dict(chunks(png))[b"IHDR"]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour not in PIXEL_BYTES or interlace:
        sys.exit(f"make_icon.py: rsvg-convert wrote a PNG of a kind not read here: {header!r}")
    data = zlib.decompress(b"".join(body for kind, body in chunks(png) if kind == b"IDAT"))
    rows = unfiltered_rows(data, width, height, PIXEL_BYTES[colour])
    if colour == RGB:
        rows = [b"".join(row[i:i + 3] + b"\xff" for i in range(0, len(row), 3)) for row in rows]
    pixels = b"".join(b"\0" + row for row in rows)
    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, RGBA, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def icon_file(images):
    """The icon file's header, its directory of (size, image) and the images after it."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, image in images:
        # A size of 256 is written as 0; no palette, one plane, 32 bits a pixel.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                                 offset)
        offset += len(image)
    return header + directory + b"".join(image for _, image in images)


def main():
    rsvg_convert, drawing, icon = sys.argv[1:]
    images = [(size, as_rgba(rendered(rsvg_convert, drawing, size))) for size in SIZES]
    with open(icon, "wb") as file:
        file.write(icon_file(images))


if __name__ == "__main__":
    main()
