#include "platform/terminal/terminal_screen.h"

#include <chrono>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>

#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_map.h"
#include "platform/terminfo/terminfo.h"

namespace kelva {

namespace {

struct TerminalState {
    SCREEN* screen = nullptr;
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    ColorScheme colors = ColorScheme::None;
    Glyph glyphs[256] = {};
    // The grid as the terminal shows it since the last frame.
    std::uint8_t shown[ScreenBytes] = {};
    bool redrawAll = true;
    std::uint8_t shapeStart = 6;
    std::uint8_t shapeEnd = 7;
    // What the last frame did with the cursor.
    int cursorColumn = 0;
    int cursorRow = 0;
    bool cursorShown = false;
    CursorLook look = CursorLook::Hidden;
    // The terminal's cursor-style sequence (DECSCUSR), null where it has none.
    const char* cursorStyle = nullptr;
    bool cursorStyleSent = false;
    // A cursor style for the terminal once ncurses has sent the frame.
    std::string pendingStyle;
    // The dim line below the grid, and whether the terminal still shows an older one.
    std::string hint;
    bool hintChanged = false;
    bool gone = false;
    // Keys are decoded from the terminal's bytes here, UTF-8 unless the locale says other.
    KeyDecoder decoder;
    bool utf8 = true;
};
TerminalState Terminal;

constexpr int EscDelayMs = 25;

bool ShowsInOneCell(wchar_t ch) {
    return wcwidth(ch) == 1;
}

const char* Capability(const char* name) {
    return TerminfoString(name);
}

// Terminal strings go out through tputs, so that their padding is honoured and never
// shows as text.
int PutTerminalByte(int byte) {
    return std::fputc(byte, Terminal.out);
}

void SendCapability(const char* value) {
    if (Terminal.out != nullptr) {
        SendTerminfo(value, PutTerminalByte);
    }
}

// Text outside ncurses, in order with what ncurses sent before.
void SendText(const std::string& bytes) {
    if (Terminal.out != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), Terminal.out);
    }
}

void FlushTerminal() {
    if (Terminal.out != nullptr) {
        std::fflush(Terminal.out);
    }
}

// DECSCUSR as terminfo gives it, or as the terminals known to take it without saying so.
const char* CursorStyleSequence() {
    if (const char* ss = Capability("Ss")) {
        return ss;
    }
    if (std::getenv("TMUX") != nullptr || std::getenv("VTE_VERSION") != nullptr) {
        return "\033[%p1%d q";
    }
    return nullptr;
}

void SetUpColors() {
    // NO_COLOR: the screen of a terminal without colours.
    const bool hasColors = !NoColorWanted() && has_colors() && start_color() == OK;
    // Every cell has a pair of its own, so pair 0 can be the terminal's own colours: what
    // lies beyond the 80 x 25 cells looks like the rest of the terminal, and the reset
    // that ends each frame is the shorter one.
    if (hasColors) {
        use_default_colors();
    }
    Terminal.colors =
        ChooseColorScheme(hasColors, hasColors ? COLORS : 0, hasColors ? COLOR_PAIRS : 0);
    const int pairs = PairCount(Terminal.colors);
    for (int pair = 1; pair <= pairs; ++pair) {
        const PairColors colors = ColorsOfPair(Terminal.colors, pair);
        init_pair(static_cast<short>(pair), colors.fg, colors.bg);
    }
}

void DefineMissingKeys() {
    for (const ExtraKeySequence& extra : ExtraKeySequences()) {
        if (key_defined(extra.sequence) == 0) {
            define_key(extra.sequence, extra.key);
        }
    }
    // A mouse report is read to its end and dropped by the key decoder; as ncurses'
    // mouse key its text would follow it as typing.
    if (const char* mouse = Capability("kmous")) {
        define_key(mouse, 0);
    }
}

void DrawCell(int cell) {
    const std::uint8_t ch = VideoGrid[cell * 2];
    const CellStyle style = StyleOfAttr(Terminal.colors, VideoGrid[cell * 2 + 1]);
    const Glyph& glyph = Terminal.glyphs[ch];
    const wchar_t text[2] = {style.blank ? L' ' : glyph.ch, L'\0'};
    const attr_t attrs = style.attrs | (glyph.altCharset && !style.blank ? A_ALTCHARSET : 0);
    cchar_t c;
    setcchar(&c, text, attrs, style.pair, nullptr);
    mvwadd_wch(stdscr, cell / ScreenColumns, cell % ScreenColumns, &c);
}

void DrawNotice(const FrameLayout& layout) {
    const std::string notice = SizeNotice(LINES, COLS);
    wattrset(stdscr, A_REVERSE);
    mvwaddnstr(stdscr, layout.noticeLine, 0, notice.c_str(), COLS);
    wattrset(stdscr, A_NORMAL);
}

void DrawHint(const FrameLayout& layout) {
    Terminal.hintChanged = false;
    if (layout.hintLine < 0) {
        return;
    }
    wmove(stdscr, layout.hintLine, 0);
    wclrtoeol(stdscr);
    wattrset(stdscr, A_DIM);
    waddnstr(stdscr, Terminal.hint.c_str(), COLS);
    wattrset(stdscr, A_NORMAL);
}

// Draws the cells that changed; gives whether anything was drawn.
bool DrawGrid(const FrameLayout& layout) {
    bool drawn = false;
    if (Terminal.redrawAll) {
        // Everything is sent again, also what the terminal should still show.
        clearok(curscr, TRUE);
        werase(stdscr);
        for (int row = 0; row < layout.rows; ++row) {
            for (int column = 0; column < layout.columns; ++column) {
                DrawCell(row * ScreenColumns + column);
            }
        }
        if (layout.noticeLine >= 0) {
            DrawNotice(layout);
        }
        DrawHint(layout);
        Terminal.redrawAll = false;
        drawn = true;
    } else {
        for (const int cell : ChangedCells(Terminal.shown, VideoGrid, layout)) {
            DrawCell(cell);
            drawn = true;
        }
        if (Terminal.hintChanged) {
            DrawHint(layout);
            drawn = true;
        }
    }
    std::memcpy(Terminal.shown, VideoGrid, ScreenBytes);
    return drawn;
}

// Gives whether the cursor differs from the last frame's. `drawn`: the frame drew cells,
// which moved the window's cursor.
bool PlaceCursor(const FrameLayout& layout, bool drawn) {
    const int column = ConsoleWhereX();
    const int row = ConsoleWhereY();
    const CursorLook look = LookOfShape(Terminal.shapeStart, Terminal.shapeEnd);
    const bool show = look != CursorLook::Hidden && column <= layout.columns && row <= layout.rows;
    const bool moved = show && (column != Terminal.cursorColumn || row != Terminal.cursorRow);
    const bool changed = show != Terminal.cursorShown || (show && look != Terminal.look);
    // A hidden cursor can stay where the frame's last cell left it.
    leaveok(stdscr, show ? FALSE : TRUE);
    if (show && (drawn || moved || changed)) {
        wmove(stdscr, row - 1, column - 1);
    }
    if (changed) {
        // Without the style sequence, "very visible" is the closest a terminal comes to
        // a block.
        const bool veryVisible = Terminal.cursorStyle == nullptr && look == CursorLook::Block;
        curs_set(show ? (veryVisible ? 2 : 1) : 0);
        if (show && Terminal.cursorStyle != nullptr) {
            // Blinking, as the PC's cursor is: 1 a block, 3 an underline.
            Terminal.pendingStyle = tiparm(Terminal.cursorStyle, look == CursorLook::Block ? 1 : 3);
            Terminal.cursorStyleSent = true;
        }
    }
    Terminal.cursorColumn = column;
    Terminal.cursorRow = row;
    Terminal.cursorShown = show;
    Terminal.look = look;
    return moved || changed;
}

void CheckInputGone() {
    pollfd input{fileno(Terminal.in), POLLIN, 0};
    if (poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        Terminal.gone = true;
    }
}

void AppendGlyph(std::string& text, wchar_t ch) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, ch, &state);
    if (length != static_cast<std::size_t>(-1)) {
        text.append(bytes, length);
    }
}

// The terminal's sequences for a cell attribute, from the normal rendition.
void SendStyle(std::uint8_t attr) {
    const CellStyle style = StyleOfAttr(Terminal.colors, attr);
    SendCapability(Capability("sgr0"));
    if (Terminal.colors != ColorScheme::None) {
        const PairColors colors = ColorsOfPair(Terminal.colors, style.pair);
        SendCapability(TerminfoFormat(Capability("setaf"), colors.fg).c_str());
        SendCapability(TerminfoFormat(Capability("setab"), colors.bg).c_str());
    }
    const struct {
        attr_t attr;
        const char* capability;
    } renditions[] = {{A_BOLD, "bold"},
                      {A_DIM, "dim"},
                      {A_BLINK, "blink"},
                      {A_REVERSE, "rev"},
                      {A_UNDERLINE, "smul"}};
    for (const auto& rendition : renditions) {
        if ((style.attrs & rendition.attr) != 0) {
            SendCapability(Capability(rendition.capability));
        }
    }
}

// The last frame as text with its colours, for what the terminal keeps after the end.
void SendScreenText() {
    // Without a screen of its own the program's screen stays up: start again at the top.
    if (Capability("smcup") == nullptr) {
        SendCapability(Capability("clear"));
    }
    const int rows = RowsToLeave(VideoGrid, ConsoleWhereY());
    for (int row = 1; row <= rows; ++row) {
        const int length = VisibleLength(VideoGrid, row);
        int lastAttr = -1;
        std::string text;
        for (int column = 1; column <= length; ++column) {
            const int offset = CellOffset(column, row);
            const std::uint8_t attr = VideoGrid[offset + 1];
            if (attr != lastAttr) {
                SendText(text);
                text.clear();
                SendStyle(attr);
                lastAttr = attr;
            }
            const Glyph& glyph = Terminal.glyphs[VideoGrid[offset]];
            if (StyleOfAttr(Terminal.colors, attr).blank) {
                text += ' ';
            } else if (glyph.altCharset) {
                text += glyph.plain;
            } else {
                AppendGlyph(text, glyph.ch);
            }
        }
        SendText(text);
        if (lastAttr >= 0) {
            SendCapability(Capability("sgr0"));
        }
        SendText("\n");
    }
}

} // namespace

TerminalFault OpenTerminal(std::FILE* in, std::FILE* out, const char* termType) {
    CloseTerminal();
    Terminal = TerminalState{};
    // Looked at before ncurses starts, so that a terminal refused has been sent nothing.
    const char* type = termType != nullptr ? termType : std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        return TerminalFault::UnknownType; // terminfo would blame its database
    }
    switch (LoadTerminfo(type, fileno(out))) {
    case TerminfoLoad::Loaded:
        break;
    case TerminfoLoad::UnknownType:
        return TerminalFault::UnknownType;
    case TerminfoLoad::NoDatabase:
        return TerminalFault::NoDatabase;
    }
    // ncurses would squeeze the screen onto one line of such a terminal.
    const bool addressable = Capability("cup") != nullptr && Capability("clear") != nullptr;
    UnloadTerminfo();
    if (!addressable) {
        return TerminalFault::CannotAddress;
    }
    std::setlocale(LC_ALL, "");
    SCREEN* screen = newterm(termType, out, in);
    if (screen == nullptr) {
        return TerminalFault::UnknownType;
    }
    set_term(screen);
    Terminal.screen = screen;
    Terminal.in = in;
    Terminal.out = out;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // The default makes Esc take a second to arrive.
    set_escdelay(EscDelayMs);
    Terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    curs_set(0);
    SetUpColors();
    DefineMissingKeys();
    for (int byte = 0; byte < 256; ++byte) {
        Terminal.glyphs[byte] = GlyphOf(static_cast<std::uint8_t>(byte), ShowsInOneCell);
    }
    Terminal.cursorStyle = CursorStyleSequence();
    return TerminalFault::None;
}

std::string TerminalFaultMessage(const char* program, TerminalFault fault, const char* termType) {
    const std::string name = program;
    const std::string type = termType != nullptr ? termType : "";
    switch (fault) {
    case TerminalFault::None:
        break;
    case TerminalFault::NoTerminal:
        return name + ": no terminal to run on: not on standard input and output, and no"
                      " controlling terminal";
    case TerminalFault::UnknownType:
        if (type.empty()) {
            return name + ": TERM is not set; set it to your terminal's type, e.g."
                          " TERM=xterm-256color";
        }
        return name + ": unknown terminal type '" + type +
               "' (TERM); set TERM to your terminal's, e.g. TERM=xterm-256color";
    case TerminalFault::NoDatabase:
        return name + ": no terminal descriptions (terminfo) found; install ncurses-base or set"
                      " TERMINFO";
    case TerminalFault::CannotAddress:
        return name + ": terminal '" + type +
               "' cannot place the cursor or clear; use one that can (TERM=xterm-256color)";
    }
    return {};
}

bool TerminalOpen() {
    return Terminal.screen != nullptr;
}

ColorScheme TerminalColors() {
    return Terminal.colors;
}

void PresentFrame() {
    if (Terminal.screen == nullptr || Terminal.gone) {
        return;
    }
    const FrameLayout layout = LayoutFor(LINES, COLS);
    const bool drawn = DrawGrid(layout);
    const bool cursorChanged = PlaceCursor(layout, drawn);
    if (drawn || cursorChanged) {
        wrefresh(stdscr);
    }
    if (!Terminal.pendingStyle.empty()) {
        SendCapability(Terminal.pendingStyle.c_str());
        FlushTerminal();
        Terminal.pendingStyle.clear();
    }
}

void RedrawEverything() {
    Terminal.redrawAll = true;
}

void SetTerminalHint(const std::string& text) {
    if (text != Terminal.hint) {
        Terminal.hint = text;
        Terminal.hintChanged = true;
    }
}

void SetTerminalCursorShape(std::uint8_t start, std::uint8_t end) {
    Terminal.shapeStart = start;
    Terminal.shapeEnd = end;
}

std::string ReadTerminalKey(int timeoutMs) {
    if (Terminal.screen == nullptr || Terminal.gone) {
        return {};
    }
    std::string keys;
    for (;;) {
        const bool collecting = DecoderWaiting(Terminal.decoder);
        const int wait = collecting ? EscWaitMs(Terminal.decoder, EscDelayMs) : timeoutMs;
        wtimeout(stdscr, wait);
        const auto start = std::chrono::steady_clock::now();
        const int ch = wgetch(stdscr);
        if (ch == ERR) {
            if (collecting) {
                DecodeTerminalInput(Terminal.decoder, {InputKind::Quiet}, keys);
                return keys;
            }
            // Nothing before the time was up is the usual answer; nothing at once may be
            // the end of the input.
            const auto waited = std::chrono::steady_clock::now() - start;
            if (timeoutMs < 0 || waited < std::chrono::milliseconds(timeoutMs) / 2) {
                CheckInputGone();
            }
            return keys;
        }
        if (ch == KEY_RESIZE) {
            RedrawEverything();
            PresentFrame();
            return keys;
        }
        TerminalInput input{InputKind::Byte, static_cast<std::uint32_t>(ch)};
        if (ch > 0xFF) {
            input.kind = InputKind::Key;
        } else if (ch >= 0x80 && !Terminal.utf8) {
            // A locale of one byte per character: its own table says which.
            const wint_t wide = btowc(ch);
            if (wide == WEOF) {
                continue;
            }
            input = {InputKind::Character, static_cast<std::uint32_t>(wide)};
        }
        DecodeTerminalInput(Terminal.decoder, input, keys);
        if (!DecoderWaiting(Terminal.decoder)) {
            return keys;
        }
    }
}

bool TerminalGone() {
    return Terminal.gone;
}

void SetTerminalBreak(bool on) {
    if (Terminal.screen == nullptr) {
        return;
    }
    if (on) {
        noraw();
        cbreak();
    } else {
        raw();
    }
}

void RingTerminalBell() {
    if (Terminal.screen != nullptr) {
        beep();
    }
}

void CloseTerminal(bool leaveScreen) {
    if (Terminal.screen == nullptr) {
        return;
    }
    if (Terminal.cursorStyleSent) {
        // 0: the terminal's own default cursor.
        SendCapability(TerminfoFormat(Terminal.cursorStyle, 0).c_str());
        FlushTerminal();
    }
    curs_set(1);
    endwin();
    // The description is still loaded: the text left behind takes its strings.
    if (leaveScreen && !Terminal.gone) {
        SendScreenText();
    }
    FlushTerminal();
    delscreen(Terminal.screen);
    Terminal.screen = nullptr;
}

} // namespace kelva
