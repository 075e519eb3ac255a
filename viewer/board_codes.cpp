#include "viewer/board_codes.h"

#include <array>
#include <cstring>
#include <tuple>

#include "platform/base/colors.h"
#include "screens/sauce.h"

namespace kelva {

namespace {

constexpr int OneSecond = 1000;

enum class Verdict : std::uint8_t { NoCode, NeedMore, Code };

struct Found {
    Verdict verdict = Verdict::NoCode;
    std::size_t length = 0;
    bool color = false; // a colour code, set from its bytes
    BoardCodeAction action = BoardCodeAction::Nothing;
    int milliseconds = 0;
};

// What the reader looks for in one profile's files, worked out once.
struct ReaderTable {
    const BoardProfile* profile = nullptr;
    const BoardReading* reading = nullptr;
    bool singleByteEvents = false;
    // The codes spelled out: the events of the profile and the waits of the board.
    std::array<BoardCode, 8> codes{};
    std::size_t codeCount = 0;
    bool startsCode[256] = {}; // a byte a code may start with
    bool anyCode = false;
};

void AddCode(ReaderTable& t, std::string_view code, BoardCodeAction action, int milliseconds) {
    // One byte is an event FeedAnsi knows (the single bytes of the default profile); a
    // code of ESC is an ANSI sequence, read there too.
    if (code.size() < 2 || code.front() == '\x1b') return;
    t.codes[t.codeCount++] = {code, action, milliseconds};
    t.startsCode[static_cast<std::uint8_t>(code.front())] = true;
}

ReaderTable MakeTable(const BoardProfile& p) {
    ReaderTable t;
    t.profile = &p;
    t.reading = &ReadingOf(p);
    t.singleByteEvents = p.pageStart.size() == 1 && p.clear.size() == 1 &&
                         p.waitReturn.size() == 1 && p.second.size() == 1;
    AddCode(t, p.fileStart, BoardCodeAction::Nothing, 0);
    AddCode(t, p.pageStart, BoardCodeAction::Nothing, 0);
    AddCode(t, p.clear, BoardCodeAction::Clear, 0);
    AddCode(t, p.waitReturn, BoardCodeAction::WaitReturn, 0);
    for (const BoardCode& wait : t.reading->waits)
        AddCode(t, wait.code, wait.action, wait.milliseconds);
    if (!t.reading->numberedWait.prefix.empty())
        t.startsCode[static_cast<std::uint8_t>(t.reading->numberedWait.prefix.front())] = true;
    switch (p.colorCodes) {
    case BoardColorCodes::None:
        break;
    case BoardColorCodes::CtrlA:
        t.startsCode[1] = true;
        break;
    case BoardColorCodes::Pipe:
        t.startsCode['|'] = true;
        break;
    case BoardColorCodes::AtX:
        t.startsCode['@'] = true;
        break;
    }
    for (const bool starts : t.startsCode)
        t.anyCode = t.anyCode || starts;
    return t;
}

const ReaderTable& TableOf(const BoardProfile& profile) {
    static const std::array<ReaderTable, BoardProfiles.size()> tables = [] {
        std::array<ReaderTable, BoardProfiles.size()> made;
        for (std::size_t i = 0; i < BoardProfiles.size(); ++i)
            made[i] = MakeTable(BoardProfiles[i]);
        return made;
    }();
    for (const ReaderTable& t : tables)
        if (t.profile->board == profile.board) return t;
    return tables[0];
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    const char u = Upper(c);
    return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

// Text against a code spelled out; the letter after Ctrl-A without regard to case.
Verdict AgainstCode(std::string_view text, std::string_view code) {
    const std::size_t n = std::min(text.size(), code.size());
    for (std::size_t k = 0; k < n; ++k) {
        const bool folded = k == 1 && code.front() == '\x01';
        if ((folded ? Upper(text[k]) : text[k]) != code[k]) return Verdict::NoCode;
    }
    return text.size() >= code.size() ? Verdict::Code : Verdict::NeedMore;
}

Found AgainstNumberedWait(std::string_view text, const BoardNumberedWait& wait) {
    if (wait.prefix.empty()) return {};
    Found found;
    found.verdict = AgainstCode(text, wait.prefix);
    if (found.verdict != Verdict::Code) return found;
    std::size_t at = wait.prefix.size();
    unsigned value = 0;
    const std::size_t firstDigit = at;
    while (at < text.size() && IsDigit(text[at])) {
        value = value * 10 + static_cast<unsigned>(text[at] - '0');
        if (value > wait.largest || at - firstDigit >= 6) return {};
        ++at;
    }
    if (at == text.size()) return {Verdict::NeedMore};
    if (at == firstDigit) return {};
    found.verdict = AgainstCode(text.substr(at), wait.suffix);
    found.length = at + wait.suffix.size();
    found.action = BoardCodeAction::Wait;
    found.milliseconds = static_cast<int>(value) * wait.unitMilliseconds;
    return found;
}

// Synchronet's Ctrl-A colours, Mystic's and WWIV's pipes, PCBoard's @X.
Found AgainstColorCode(std::string_view text, const BoardProfile& profile) {
    Found found;
    found.color = true;
    switch (profile.colorCodes) {
    case BoardColorCodes::None:
        return {};
    case BoardColorCodes::CtrlA:
        if (text.front() != '\x01') return {};
        if (text.size() < 2) return {Verdict::NeedMore};
        if (std::string_view("KRGYBMCWHIN01234567").find(Upper(text[1])) == std::string_view::npos)
            return {};
        found.length = 2;
        break;
    case BoardColorCodes::Pipe: {
        if (text.front() != '|') return {};
        if (text.size() < 2) return {Verdict::NeedMore};
        if (!IsDigit(text[1])) return {};
        if (text.size() < 3) return {Verdict::NeedMore};
        // WWIV reads one digit when no second follows; Mystic always wants two.
        const bool oneDigit = !IsDigit(text[2]);
        if (oneDigit && profile.board != Board::Wwiv) return {};
        const int value = oneDigit ? text[1] - '0' : (text[1] - '0') * 10 + (text[2] - '0');
        if (value > 23) return {};
        found.length = oneDigit ? 2 : 3;
        break;
    }
    case BoardColorCodes::AtX:
        if (text.front() != '@') return {};
        if (text.size() < 2) return {Verdict::NeedMore};
        if (text[1] != 'X') return {};
        for (std::size_t k = 2; k < 4; ++k) {
            if (text.size() <= k) return {Verdict::NeedMore};
            if (HexValue(text[k]) < 0) return {};
        }
        found.length = 4;
        break;
    }
    found.verdict = Verdict::Code;
    return found;
}

// What the bytes at hand are: a whole code, the start of one, or no code.
Found Match(const ReaderTable& t, std::string_view text) {
    bool needMore = false;
    for (std::size_t k = 0; k < t.codeCount; ++k) {
        const Verdict v = AgainstCode(text, t.codes[k].code);
        if (v == Verdict::Code)
            return {v, t.codes[k].code.size(), false, t.codes[k].action, t.codes[k].milliseconds};
        needMore = needMore || v == Verdict::NeedMore;
    }
    for (const Found& found :
         {AgainstNumberedWait(text, t.reading->numberedWait), AgainstColorCode(text, *t.profile)}) {
        if (found.verdict == Verdict::Code) return found;
        needMore = needMore || found.verdict == Verdict::NeedMore;
    }
    return {needMore ? Verdict::NeedMore : Verdict::NoCode};
}

// Synchronet's letters in its own order, as its digits for the background take them.
constexpr char CtrlALetters[] = "KRGYBMCW";
constexpr std::uint8_t CtrlAColors[] = {Black, Red, Green, Brown, Blue, Magenta, Cyan, LightGray};

void ResetColors(AnsiScreen& s) {
    s.foreground = LightGray;
    s.background = Black;
    s.bright = s.blink = s.reverse = s.concealed = false;
}

// Ctrl-A: a letter sets the foreground and keeps the rest, H brightens, I blinks, N
// goes back to light grey on black, a digit sets the background and keeps the rest.
void CtrlAColor(AnsiScreen& s, char letter) {
    letter = Upper(letter);
    if (letter == 'H') {
        s.bright = true;
    } else if (letter == 'I') {
        s.blink = true;
    } else if (letter == 'N') {
        ResetColors(s);
    } else if (IsDigit(letter)) {
        s.background = CtrlAColors[letter - '0'];
    } else {
        s.foreground = CtrlAColors[std::strchr(CtrlALetters, letter) - CtrlALetters];
    }
}

// |00-|15 are the foreground in the PC's order, |16-|23 the background.
void PipeColor(AnsiScreen& s, Board board, int value) {
    if (value >= 16) {
        s.background = static_cast<std::uint8_t>(value - 16);
        // WWIV sets the whole high half of the attribute: the blink bit goes.
        if (board == Board::Wwiv) s.blink = false;
        return;
    }
    const bool bright = value >= 8;
    // Mystic goes from a bright colour to a dark one by a reset and the background
    // again, so the blink goes; WWIV keeps everything but the foreground.
    if (board == Board::Mystic && s.bright && !bright) {
        const std::uint8_t background = s.background;
        ResetColors(s);
        s.background = background;
    }
    s.foreground = static_cast<std::uint8_t>(value & 7);
    s.bright = bright;
}

// The colours PCBoard's @X00 keeps: foreground, background, bright, blink.
auto KeptColors(AnsiScreen& s) {
    return std::tie(s.foreground, s.background, s.bright, s.blink);
}

// @Xbf: the whole attribute, background (8-F blinking) then foreground; @X00 keeps the
// colours and @XFF brings them back.
void AtXColor(BoardReader& r, AnsiScreen& s, int background, int foreground) {
    if (background == 0 && foreground == 0) {
        r.keptColors = KeptColors(s);
        return;
    }
    ResetColors(s);
    if (background == 15 && foreground == 15) {
        KeptColors(s) = r.keptColors;
        return;
    }
    s.background = static_cast<std::uint8_t>(background & 7);
    s.blink = background >= 8;
    s.foreground = static_cast<std::uint8_t>(foreground & 7);
    s.bright = foreground >= 8;
}

void SetColor(BoardReader& r, AnsiScreen& s, std::string_view code) {
    switch (r.profile->colorCodes) {
    case BoardColorCodes::None:
        return;
    case BoardColorCodes::CtrlA:
        CtrlAColor(s, code[1]);
        break;
    case BoardColorCodes::Pipe:
        PipeColor(s, r.profile->board,
                  code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0'));
        break;
    case BoardColorCodes::AtX:
        AtXColor(r, s, HexValue(code[2]), HexValue(code[3]));
        break;
    }
    UpdateAnsiAttribute(s);
}

BoardFeedResult Act(BoardReader& r, AnsiScreen& s, std::string_view code, const Found& found) {
    BoardFeedResult result;
    if (found.color) {
        SetColor(r, s, code);
        return result;
    }
    switch (found.action) {
    case BoardCodeAction::Nothing:
        break;
    case BoardCodeAction::Clear:
        result.stop = FeedAnsi(s, "\x0c").stop;
        break;
    case BoardCodeAction::WaitReturn:
        result.stop = BoardStop::WaitEnter;
        break;
    case BoardCodeAction::Wait:
        result.stop = BoardStop::WaitSecond;
        result.milliseconds = found.milliseconds;
        break;
    }
    return result;
}

BoardFeedResult FromAnsi(const AnsiFeedResult& fed) {
    return {fed.used, fed.stop, fed.stop == BoardStop::WaitSecond ? OneSecond : 0};
}

void DropPending(BoardReader& r, std::size_t count) {
    std::memmove(r.pending, r.pending + count, r.pendingSize - count);
    r.pendingSize -= count;
}

} // namespace

BoardReader StartBoardReader(const BoardProfile& profile) {
    BoardReader reader;
    reader.profile = &profile;
    return reader;
}

namespace {

// How many of the bytes go before the first byte 26, which ends what is shown (`found`
// tells whether there is one). The rest of a chunk, fed again after a stop, is not
// searched again: a file stops many times a page.
std::size_t BytesBeforeTheEnd(BoardReader& r, std::string_view bytes, bool& found) {
    const char* start = bytes.data();
    const char* stop = start + bytes.size();
    if (start != r.nextStart || r.searchedTo < start) {
        r.searchedTo = start;
        r.endFound = false;
    }
    if (!r.endFound && r.searchedTo < stop) {
        const void* at = std::memchr(r.searchedTo, SauceEndOfFile, stop - r.searchedTo);
        r.endFound = at != nullptr;
        r.searchedTo = at != nullptr ? static_cast<const char*>(at) : stop;
    }
    found = r.endFound && r.searchedTo < stop;
    return static_cast<std::size_t>(std::min(r.searchedTo, stop) - start);
}

// The bytes given next are the rest of these when they start where these were left.
BoardFeedResult Left(BoardReader& r, std::string_view bytes, BoardFeedResult result) {
    r.nextStart = result.used < bytes.size() ? bytes.data() + result.used : nullptr;
    return result;
}

BoardFeedResult FeedBoardBytes(BoardReader& r, AnsiScreen& s, std::string_view bytes);

} // namespace

BoardFeedResult FeedBoard(BoardReader& r, AnsiScreen& s, std::string_view bytes) {
    return Left(r, bytes, FeedBoardBytes(r, s, bytes));
}

namespace {

BoardFeedResult FeedBoardBytes(BoardReader& r, AnsiScreen& s, std::string_view bytes) {
    if (r.ended) return {bytes.size()};
    const ReaderTable& t = TableOf(*r.profile);
    s.singleByteEvents = t.singleByteEvents;
    bool endAhead = false;
    const std::size_t limit = BytesBeforeTheEnd(r, bytes, endAhead);
    std::size_t i = 0;
    for (;;) {
        // The bytes held back come first: a code is read in them as far as they go.
        while (r.pendingSize > 0) {
            const std::string_view held(r.pending, r.pendingSize);
            Found found;
            if (s.parse == AnsiParse::Text && t.startsCode[static_cast<std::uint8_t>(held[0])])
                found = Match(t, held);
            if (found.verdict == Verdict::NeedMore) {
                if (i == limit) break;
                if (r.pendingSize < MaxBoardCodeLength) {
                    r.pending[r.pendingSize++] = bytes[i++];
                    continue;
                }
                found.verdict = Verdict::NoCode;
            }
            BoardFeedResult result;
            if (found.verdict == Verdict::Code) {
                result = Act(r, s, held.substr(0, found.length), found);
                DropPending(r, found.length);
            } else {
                // No code starts here: its first byte is text, the rest is read again.
                result = FromAnsi(FeedAnsi(s, held.substr(0, 1)));
                DropPending(r, 1);
            }
            if (result.stop != BoardStop::None) {
                result.used = i;
                return result;
            }
        }
        if (r.pendingSize > 0 || i == limit) break;
        // A plain run, up to the next byte that may start a code, goes on whole.
        std::size_t j = i;
        if (t.anyCode) {
            while (j < limit && !t.startsCode[static_cast<std::uint8_t>(bytes[j])])
                ++j;
        } else {
            j = limit;
        }
        if (j > i) {
            const AnsiFeedResult fed = FeedAnsi(s, bytes.substr(i, j - i));
            i += fed.used;
            if (fed.stop != BoardStop::None) return {i, fed.stop, FromAnsi(fed).milliseconds};
            continue;
        }
        r.pending[r.pendingSize++] = bytes[i++];
    }
    if (endAhead && i == limit) {
        FinishBoard(r, s);
        r.ended = true;
        return {bytes.size()};
    }
    return {i};
}

} // namespace

void FinishBoard(BoardReader& r, AnsiScreen& s) {
    // What is held is the start of a code and holds no byte the board stops at.
    for (std::size_t k = 0; k < r.pendingSize; ++k)
        FeedAnsi(s, std::string_view(r.pending + k, 1));
    r.pendingSize = 0;
}

} // namespace kelva
