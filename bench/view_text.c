/* The viewer's yardstick: a minimal C interpreter of the callers' ANSI dialect that does
 * what `kelvarineview --text FILE` does and nothing else. The same sequences (cursor
 * moves, erases, colours, wrap on and off, save and restore, the board's single bytes),
 * the same picture rule (the screen before a clear, at a wait for Return and at the end;
 * not a blank screen, not one equal to the picture before), the same UTF-8 text, each
 * picture 25 lines without their trailing blanks, pictures parted by a form-feed line.
 *
 *   view_text FILE     (the text on the standard output)
 *
 * It is as lean as such an interpreter gets: a clear swaps the two grids, a screen not
 * drawn on since its last clear is not cleared again, and a screen known to be blank is
 * not looked at for a picture. viewer_bench checks that its output is the viewer's, byte
 * for byte, and fails when it is not. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { Columns = 80, Rows = 25, Cells = Columns * Rows, RowBytes = Columns * 2, Bytes = Cells * 2 };
enum { MaxParameters = 32, MaxValue = 9999 };
enum { Esc = 27 };

/* The glyph of each code page 437 byte as the PC draws it. */
static const uint16_t Glyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

static const uint8_t PcColorOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static uint8_t grids[2][Bytes];
static uint8_t* cells = grids[0];
static uint8_t* before = grids[1]; /* the screen before the last clear */
static int drawn;                  /* cells changed since they were last blanked whole */
static int beforeIsBlank = 1;      /* `before` is known to show nothing */
static int beforeIsCells = 1;      /* `before` equals `cells` (nothing drawn since) */
static uint8_t blankAttribute = 0x07;

static int column = 1, row = 1, savedColumn = 1, savedRow = 1, lineWrap = 1;
static uint8_t foreground = 7, background = 0, attribute = 0x07;
static int bright, blink, reverse, concealed;

enum { Text, Escape, Sequence };
static int parse = Text, privateMarker, unknownForm, parameterCount;
static unsigned parameters[MaxParameters];

static uint8_t last[Bytes];
static int taken;
static char utf8[256][4];
static uint8_t utf8Length[256];
static char out[64 * 1024 + Rows * (Columns * 3 + 1) + 8];
static size_t outSize;

static void Die(const char* what) {
    perror(what);
    exit(1);
}

static void Flush(void) {
    size_t at = 0;
    while (at < outSize) {
        const ssize_t n = write(1, out + at, outSize - at);
        if (n <= 0) Die("write");
        at += (size_t)n;
    }
    outSize = 0;
}

static int ShowsBlank(uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 255;
}

static int IsBlank(const uint8_t* s) {
    for (int i = 0; i < Bytes; i += 2)
        if (!ShowsBlank(s[i]) || (s[i + 1] & 0x70) != 0) return 0;
    return 1;
}

static void Picture(const uint8_t* s) {
    if (IsBlank(s)) return;
    if (taken > 0 && memcmp(last, s, Bytes) == 0) return;
    memcpy(last, s, Bytes);
    if (taken++ > 0) {
        out[outSize++] = '\f';
        out[outSize++] = '\n';
    }
    char* at = out + outSize;
    for (int r = 0; r < Rows; ++r) {
        const uint8_t* line = s + r * RowBytes;
        int length = Columns;
        while (length > 0 && ShowsBlank(line[2 * (length - 1)]))
            --length;
        for (int c = 0; c < length; ++c) {
            memcpy(at, utf8[line[2 * c]], 4);
            at += utf8Length[line[2 * c]];
        }
        *at++ = '\n';
    }
    outSize = (size_t)(at - out);
    if (outSize >= 60000) Flush();
}

static void Blank(uint8_t* s, int offset, int count) {
    for (int i = 0; i < count; ++i) {
        s[offset + 2 * i] = ' ';
        s[offset + 2 * i + 1] = attribute;
    }
}

static void Clear(void) {
    column = row = 1;
    if (drawn || attribute != blankAttribute) {
        uint8_t* old = before;
        before = cells;
        cells = old;
        beforeIsBlank = !drawn && (blankAttribute & 0x70) == 0;
        Blank(cells, 0, Cells);
        blankAttribute = attribute;
        drawn = 0;
        beforeIsCells = 0;
    } else if (!beforeIsCells) {
        memcpy(before, cells, Bytes);
        beforeIsBlank = (blankAttribute & 0x70) == 0;
        beforeIsCells = 1;
    }
    if (!beforeIsBlank) Picture(before);
}

static void LineFeed(void) {
    if (row < Rows) {
        ++row;
        return;
    }
    memmove(cells, cells + RowBytes, Bytes - RowBytes);
    Blank(cells, Bytes - RowBytes, Columns);
    drawn = 1;
}

static void Draw(uint8_t ch) {
    uint8_t* cell = cells + (row - 1) * RowBytes + (column - 1) * 2;
    cell[0] = ch;
    cell[1] = attribute;
    drawn = 1;
    if (column < Columns) {
        ++column;
    } else if (lineWrap) {
        column = 1;
        LineFeed();
    }
}

static unsigned Parameter(int i) {
    return i < parameterCount && i < MaxParameters ? parameters[i] : 0;
}

static int Count(int i) {
    const unsigned v = Parameter(i);
    return v == 0 ? 1 : (int)v;
}

static int Min(int a, int b) {
    return a < b ? a : b;
}

static int Max(int a, int b) {
    return a > b ? a : b;
}

static void Graphics(void) {
    const int count = Max(1, Min(parameterCount, MaxParameters));
    for (int i = 0; i < count; ++i) {
        const unsigned p = parameters[i];
        if (p == 0) {
            foreground = 7;
            background = 0;
            bright = blink = reverse = concealed = 0;
        } else if (p == 1)
            bright = 1;
        else if (p == 5)
            blink = 1;
        else if (p == 7)
            reverse = 1;
        else if (p == 8)
            concealed = 1;
        else if (p == 22)
            bright = 0;
        else if (p == 25)
            blink = 0;
        else if (p == 27)
            reverse = 0;
        else if (p >= 30 && p <= 37)
            foreground = PcColorOfAnsi[p - 30];
        else if (p == 39)
            foreground = 7;
        else if (p >= 40 && p <= 47)
            background = PcColorOfAnsi[p - 40];
        else if (p == 49)
            background = 0;
    }
    uint8_t fg = reverse ? background : foreground;
    const uint8_t bg = reverse ? foreground : background;
    if (bright) fg |= 0x08;
    if (concealed) fg = bg;
    attribute = (uint8_t)((blink ? 0x80 : 0) | (bg << 4) | fg);
}

static void Erase(int wholeScreen) {
    const unsigned how = Parameter(0);
    const int cursor = (row - 1) * Columns + column - 1;
    const int first = wholeScreen ? 0 : (row - 1) * Columns;
    const int lastCell = wholeScreen ? Cells - 1 : first + Columns - 1;
    if (how == 2 && wholeScreen) {
        Clear();
        return;
    }
    if (how == 0)
        Blank(cells, cursor * 2, lastCell - cursor + 1);
    else if (how == 1)
        Blank(cells, first * 2, cursor - first + 1);
    else if (how == 2)
        Blank(cells, first * 2, Columns);
    else
        return;
    drawn = 1;
}

static void EndSequence(uint8_t final) {
    parse = Text;
    if (unknownForm) return;
    if (privateMarker) {
        if ((final == 'h' || final == 'l') && Parameter(0) == 7 && parameterCount <= 1)
            lineWrap = final == 'h';
        return;
    }
    switch (final) {
    case 'H':
    case 'f':
        row = Min(Count(0), Rows);
        column = Min(Count(1), Columns);
        break;
    case 'A':
        row = Max(1, row - Count(0));
        break;
    case 'B':
        row = Min(Rows, row + Count(0));
        break;
    case 'C':
        column = Min(Columns, column + Count(0));
        break;
    case 'D':
        column = Max(1, column - Count(0));
        break;
    case 'J':
        Erase(1);
        break;
    case 'K':
        Erase(0);
        break;
    case 'm':
        Graphics();
        break;
    case 's':
        savedColumn = column;
        savedRow = row;
        break;
    case 'u':
        column = savedColumn;
        row = savedRow;
        break;
    default:
        break;
    }
}

/* A byte after ESC [: 0 when it is no part of a sequence and is shown as text. */
static int SequenceByte(uint8_t b) {
    if (b >= '0' && b <= '9') {
        if (parameterCount == 0) parameterCount = 1;
        if (parameterCount <= MaxParameters) {
            unsigned* p = &parameters[parameterCount - 1];
            *p = *p * 10 + (unsigned)(b - '0');
            if (*p > MaxValue) *p = MaxValue;
        }
    } else if (b == ';') {
        if (parameterCount == 0) parameterCount = 1;
        if (parameterCount <= MaxParameters) ++parameterCount;
    } else if (b == '?' && parameterCount == 0 && !privateMarker) {
        privateMarker = 1;
    } else if (b >= 0x20 && b <= 0x3F) {
        unknownForm = 1;
    } else if (b >= 0x40 && b <= 0x7E) {
        EndSequence(b);
    } else {
        parse = Text;
        return 0;
    }
    return 1;
}

static void Feed(const uint8_t* data, size_t size) {
    size_t i = 0;
    while (i < size) {
        const uint8_t b = data[i++];
        if (parse == Sequence) {
            if (SequenceByte(b)) continue;
        } else if (parse == Escape) {
            if (b == '[' && !unknownForm) {
                parse = Sequence;
                privateMarker = unknownForm = 0;
                parameterCount = 0;
                memset(parameters, 0, sizeof parameters);
                continue;
            }
            if (b >= 0x20 && b <= 0x2F) {
                unknownForm = 1;
                continue;
            }
            if (b == Esc) {
                unknownForm = 0;
                continue;
            }
            parse = Text;
            if (b >= 0x30 && b <= 0x7E) continue;
        }
        if (b >= 0x20) {
            uint8_t* cell = cells + (row - 1) * RowBytes + (column - 1) * 2;
            cell[0] = b;
            cell[1] = attribute;
            drawn = 1;
            if (column == Columns) {
                if (lineWrap) {
                    column = 1;
                    LineFeed();
                }
                continue;
            }
            ++column;
            while (i < size && data[i] >= 0x20 && column < Columns) {
                cell += 2;
                cell[0] = data[i++];
                cell[1] = attribute;
                ++column;
            }
            continue;
        }
        switch (b) {
        case Esc:
            parse = Escape;
            unknownForm = 0;
            break;
        case '\r':
            column = 1;
            break;
        case '\n':
            LineFeed();
            break;
        case '\b':
            if (column > 1) --column;
            break;
        case '\t':
            column = Min(Columns, (column - 1) / 8 * 8 + 9);
            break;
        case 7:
        case 5:
        case 23:
            break;
        case 12:
            Clear();
            break;
        case 1:
            Picture(cells);
            break;
        default:
            Draw(b);
            break;
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: view_text FILE\n");
        return 2;
    }
    for (int b = 0; b < 256; ++b) {
        const unsigned c = Glyphs[b];
        char* u = utf8[b];
        if (c < 0x80) {
            u[0] = (char)c;
            utf8Length[b] = 1;
        } else if (c < 0x800) {
            u[0] = (char)(0xC0 | (c >> 6));
            u[1] = (char)(0x80 | (c & 0x3F));
            utf8Length[b] = 2;
        } else {
            u[0] = (char)(0xE0 | (c >> 12));
            u[1] = (char)(0x80 | ((c >> 6) & 0x3F));
            u[2] = (char)(0x80 | (c & 0x3F));
            utf8Length[b] = 3;
        }
    }
    Blank(cells, 0, Cells);
    memcpy(before, cells, Bytes);
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) Die(argv[1]);
    static uint8_t chunk[64 * 1024];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        Feed(chunk, (size_t)n);
    if (n < 0) Die("read");
    close(fd);
    Picture(cells);
    Flush();
    if (taken == 0) fprintf(stderr, "view_text: %s stays blank: no picture\n", argv[1]);
    return 0;
}
