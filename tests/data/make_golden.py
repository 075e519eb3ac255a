#!/usr/bin/env python3
"""Writes the golden news files and the screen files expected from them.

The expected bytes are put together here record by record from the documented layouts of
the ANSI and the plain-text screen, independently of the program. Run it from anywhere:
    python3 tests/data/make_golden.py
It rewrites tests/data/golden/; commit its output together with any change to it.

Before any code of its kind has matched in a run, the date and the subject sequence are
empty and the body line sequence is ESC "[0;30;47m" (black on the box's grey), so that
news typed without colours can be read.
"""
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")

ESC = b"\x1b"
CRLF = b"\r\n"
H = b"\xc4"  # 196, horizontal line
V = b"\xb3"  # 179, vertical line
TL, TR, BL, BR = b"\xda", b"\xbf", b"\xc0", b"\xd9"  # 218, 191, 192, 217
NOTICE = b"(c) 2026 the Kelvarine team, free software"
assert len(NOTICE) == 42

COLOR_TABLE = {
    "1": "[0;34;47m", "2": "[0;32;47m", "3": "[0;36;47m", "4": "[0;31;47m",
    "5": "[0;35;47m", "6": "[0;33;47m", "7": "[0;34;47m", "8": "[1;30;47m",
    "9": "[1;34;47m", "10": "[1;32;47m", "11": "[1;36;47m", "12": "[1;31;47m",
    "13": "[1;35;47m", "14": "[1;33;47m", "15": "[1;37;47m",
}


def seq(text):
    return ESC + text.encode()


# ---- the news file ---------------------------------------------------------------------

LONG_LINE = ("A line of 300 characters is cut at 255: " + "x" * 300)[:300]
PAGES = [
    # Page 1: colour codes outside the table before any has matched, then the carry-over.
    ["14", "22.12.2026", "12", "Welcome to the new news screens",
     "16", "Line 1 has code 16 before any code matched",
     "7", "Line 2 has code 7, blue as code 1",
     "12", "Line 3 is light red",
     "16", "Line 4 has code 16 and stays light red",
     " 1", "Line 5 has code ' 1': still light red",
     "01", "Line 6 has code '01': still light red",
     "15", "Line 7 is white",
     "", "Line 8 has no code: still white",
     "0", "Line 9 has code 0: still white",
     "3", "Line 10 is cyan"],
    # Page 2: a 15-character date, a 60-character subject, codes that carry over from
    # page 1, code page 437 letters and a line longer than 255 characters.
    ["0", "Tuesday 22 Dec.", "", "S" * 10 + " a subject of exactly sixty characters " + "E" * 11,
     "x", "Line 1 carries cyan over from page 1",
     "2", "Caf\x82 cr\x8ame br\x81l\x82e \xb0\xb1\xb2 \x01\x02\x03",
     "", LONG_LINE,
     "4", "",
     "5", "Line 5 is magenta",
     "6", "Line 6 is brown",
     "8", "Line 7 is dark grey",
     "9", "Line 8 is light blue",
     "10", "Line 9 is light green",
     "11", "Line 10 is light cyan"],
    # Page 3: cut short by the end of the file after its subject (a single blank).
    ["13", "Dec 2026", "1", " "],
]
assert len(PAGES[1][1]) == 15 and len(PAGES[1][3]) == 60 and len(PAGES[2][1]) == 8


# A page typed without choosing colours, as in the default news file: every code empty.
UNCOLORED = [
    ["", "22.12.2026", "", "News typed without colours",
     "", "Body lines stand black on grey before any code has matched",
     "", "and so do the lines after them",
     "", "",
     "14", "Line 4 is yellow",
     "", "Line 5 stays yellow"],
]

# Every code from the table, so the first sequences never show: these screens are the
# same whatever the run starts with.
TABLE = [
    ["15", "01.01.2027", "14", "All codes from the table",
     "1", "blue", "2", "green", "3", "cyan", "4", "red", "5", "magenta",
     "6", "brown", "7", "blue again", "8", "dark grey", "9", "light blue", "10", "light green"],
    ["9", "02.01.2027", "13", "The second page",
     "11", "light cyan", "12", "light red", "13", "light magenta", "14", "yellow",
     "15", "white", "1", "blue", "3", "cyan", "5", "magenta", "8", "dark grey", "12", "red"],
]

# Name prefix, pages, end modes with the suffix of their screens.
ALL_MODES = (("R", "R"), ("W", "W"), ("", "none"))
NEWS_FILES = (("", PAGES, ALL_MODES), ("uncolored_", UNCOLORED, (("R", "R"),)),
              ("table_", TABLE, (("W", "W"),)))


def news_bytes(pages):
    out = b""
    for page in pages:
        for line in page:
            out += line.encode("latin-1") + CRLF
    return out


def full_page(page):
    return page + [""] * (24 - len(page))


def cut(text):
    return text.encode("latin-1")[:255]


# ---- the screens -----------------------------------------------------------------------

def right(text, width):
    return b" " * max(0, width - len(text)) + text


def body_cursor(k):
    return seq("[%d;6H" % (5 + k))


def ansi_page(page, date_seq, subject_seq, line_seqs):
    date, subject = cut(page[1]), cut(page[3])
    records = []
    records.append(seq("[?7h") + seq("[40m") + seq("[2J") + b"\x05" + seq("[0;1;47m") + TL +
                   b"[" + seq("[0;31;47m") + b"Kelvarine 1.00" + seq("[1;37m]") + H * 16 +
                   b"[" + seq("[30m") + NOTICE + seq("[37m]") + H + seq("[0;30;47m") + TR +
                   seq("[40m"))
    records.append(seq("[1;37;47m") + V + b" " + date_seq + right(date, 12) + b"   " +
                   subject_seq + right(subject, 58) + b"   " + seq("[0;30;47m") + V +
                   seq("[40m"))
    records.append(seq("[1;37;47m") + BL + seq("[0;30;47m") + H * 77 + BR + seq("[40m"))
    records.append(seq("[1;37;47m") + TL + H * 77 + seq("[0;30;47m") + TR + seq("[40m"))
    blank = seq("[1;37;47m") + V + b" " * 77 + seq("[0;30;47m") + V + seq("[40m")
    records += [blank, blank]
    for k in range(1, 11):
        records.append(body_cursor(k) + line_seqs[k - 1] + cut(page[3 + 2 * k]))
        records.append(blank)
    records.append(seq("[1;37;47m") + BL + seq("[0;30;47m") + H * 77 + BR + seq("[0m"))
    assert len(records) == 27
    assert [len(records[i]) for i in (0, 2, 3, 4, 26)] == [145, 104, 104, 104, 103]
    return records


def plain_page(page):
    date, subject = cut(page[1]), cut(page[3])
    records = []
    records.append(b"\x05" + TL + b"[Kelvarine 1.00]" + H * 16 + b"[" + NOTICE + b"]" + H + TR)
    records.append(V + b" " + right(date, 12) + b"  " + right(subject, 58) + b"    " + V)
    bottom = BL + H * 77 + BR
    records.append(bottom)
    records.append(TL + H * 77 + TR)
    blank = V + b" " * 77 + V
    records += [blank, blank]
    for k in range(1, 11):
        records.append(body_cursor(k) + cut(page[3 + 2 * k]))
        records.append(blank)
    records.append(bottom)
    assert len(records) == 27 and len(records[0]) == 80
    return records


ANSI_RETURN = (seq("[60C") + seq("[0;1;30m") + H * 2 + seq("[0m[") + seq("[1mPress Return") +
               seq("[0m]") + seq("[1;30m") + H * 2 + b" " + seq("[D") + b"\x01" + seq("[0m"))
ANSI_WAIT = (seq("[57C") + seq("[0;1;30m") + H * 2 + seq("[0m[") + seq("[1mWait 10 Seconds") +
             seq("[0m]") + seq("[1;30m") + H * 2 + seq("[0m") + seq("[1;37m"))
COUNTDOWN = [seq("[18;66H") + b"%02d" % n + b"\x17" + (b"\x0c" * 5 if n == 1 else b"")
             for n in range(10, 0, -1)]
PLAIN_RETURN = b" " * 60 + H * 2 + b"[Press Return]" + H * 2 + b"\x01" + b"\x0c" * 5
PLAIN_WAIT = b" " * 57 + H * 2 + b"[Wait xx Seconds]" + H * 2 + b"\x17" * 10
assert (len(ANSI_RETURN), len(ANSI_WAIT), len(PLAIN_RETURN), len(PLAIN_WAIT)) == (60, 65, 84, 88)


FIRST_LINE_SEQ = seq("[0;30;47m")


def screens(pages, end_mode, first_line_seq=FIRST_LINE_SEQ):
    ansi, plain = b"", b""
    date_seq = subject_seq = b""  # nothing has matched before the first page
    line_seq = first_line_seq
    for raw in pages:
        page = full_page(raw)
        line_seqs = []
        for k in range(1, 11):
            code = page[2 + 2 * k]
            if code in COLOR_TABLE:
                line_seq = seq(COLOR_TABLE[code])
            line_seqs.append(line_seq)
        if page[0] in COLOR_TABLE:
            date_seq = seq(COLOR_TABLE[page[0]])
        if page[2] in COLOR_TABLE:
            subject_seq = seq(COLOR_TABLE[page[2]])
        ansi_records = ansi_page(page, date_seq, subject_seq, line_seqs)
        plain_records = plain_page(page)
        if end_mode == "R":
            ansi_records.append(ANSI_RETURN)
            plain_records.append(PLAIN_RETURN)
        elif end_mode == "W":
            ansi_records += [ANSI_WAIT] + COUNTDOWN
            plain_records.append(PLAIN_WAIT)
        ansi += b"".join(r + CRLF for r in ansi_records)
        plain += b"".join(r + CRLF for r in plain_records)
    return ansi, plain


def main():
    os.makedirs(HERE, exist_ok=True)
    # Screens whose codes all come from the table are the same as with an empty start.
    for mode in ("R", "W", ""):
        assert screens(TABLE, mode) == screens(TABLE, mode, b"")
    assert screens(PAGES, "R") != screens(PAGES, "R", b"")
    for prefix, pages, modes in NEWS_FILES:
        name = "Kelva.txt" if not prefix else prefix + "Kelva.txt"
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(news_bytes(pages))
        for mode, suffix in modes:
            ansi, plain = screens(pages, mode)
            with open(os.path.join(HERE, "expected_%s%s.ans" % (prefix, suffix)), "wb") as f:
                f.write(ansi)
            with open(os.path.join(HERE, "expected_%s%s.asc" % (prefix, suffix)), "wb") as f:
                f.write(plain)


if __name__ == "__main__":
    main()
