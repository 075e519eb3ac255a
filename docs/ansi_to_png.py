#!/usr/bin/env python3
"""Renders a terminal capture (tmux capture-pane -e -p) as a PNG in a VGA text font.

Usage: ansi_to_png.py CAPTURE.txt OUT.png [FONT.psf.gz]

Only the standard library: the font is a Linux console font (PSF 1 or 2 with its
Unicode table), the colours are the PC's sixteen, and the PNG is written by hand.
"""
import gzip
import re
import struct
import sys
import zlib

COLUMNS, ROWS = 80, 25
# The PC's text colours in ANSI order (0 black, 1 red, ... as the terminal numbers them).
PALETTE = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
# A VGA font whose table has the line and block characters (package console-setup-linux).
DEFAULT_FONT = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz"


def load_font(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    glyphs, table = [], {}
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, size, offset = 8, height, 4
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        pos = offset + count * size
        if mode & 2:
            for index in range(count):
                while True:
                    (code,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if code == 0xFFFF:
                        break
                    if code != 0xFFFE:
                        table.setdefault(chr(code), index)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF 2
        _, _, offset, flags, count, size, height, width = struct.unpack_from("<8I", data, 4)
        glyphs = [data[offset + i * size: offset + (i + 1) * size] for i in range(count)]
        pos = offset + count * size
        if flags & 1:
            index = 0
            while index < count and pos < len(data):
                end = data.index(b"\xff", pos)
                for part in data[pos:end].split(b"\xfe")[:1]:
                    for ch in part.decode("utf-8", "replace"):
                        table.setdefault(ch, index)
                pos, index = end + 1, index + 1
    else:
        sys.exit("not a PSF font: " + path)
    return width, height, glyphs, table


def parse_capture(text):
    """Cells of (character, foreground, background) from the capture's SGR sequences."""
    cells = [[(" ", 7, 0)] * COLUMNS for _ in range(ROWS)]
    # The capture repeats no colour at the start of a line: it carries on from the last.
    fg, bg, bold, reverse = 7, 0, False, False
    for r, line in enumerate(text.split("\n")[:ROWS]):
        c = 0
        for token in re.findall(r"\x1b\[[0-9;]*m|\x1b.|.", line):
            if token.startswith("\x1b["):
                params = [int(p) if p else 0 for p in token[2:-1].split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg, bold, reverse = 7, 0, False, False
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif p == 7:
                        reverse = True
                    elif p == 27:
                        reverse = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif p == 39:
                        fg = 7
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p == 49:
                        bg = 0
                    elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                        if p == 38:
                            fg = params[i + 2] % 16
                        else:
                            bg = params[i + 2] % 16
                        i += 2
                    i += 1
            elif token.startswith("\x1b"):
                continue
            elif c < COLUMNS:
                f = fg + 8 if bold and fg < 8 else fg
                cells[r][c] = (token, bg, f) if reverse else (token, f, bg)
                c += 1
    return cells


def render(cells, font):
    width, height, glyphs, table = font
    blank = table.get(" ", 0)
    fallback = table.get("?", blank)
    rows = []
    for line in cells:
        for y in range(height):
            row = bytearray([0])  # PNG filter: none
            for ch, fg, bg in line:
                glyph = glyphs[table.get(ch, fallback)]
                stride = (width + 7) // 8
                bits = glyph[y * stride:(y + 1) * stride]
                for x in range(width):
                    on = bits[x // 8] & (0x80 >> (x % 8))
                    row += bytes(PALETTE[fg] if on else PALETTE[bg])
            rows.append(bytes(row))
    return width * COLUMNS, height * ROWS, b"".join(rows)


def write_png(path, w, h, raw):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    font = load_font(sys.argv[3] if len(sys.argv) > 3 else DEFAULT_FONT)
    cells = parse_capture(open(sys.argv[1], encoding="utf-8").read())
    write_png(sys.argv[2], *render(cells, font))


if __name__ == "__main__":
    main()
