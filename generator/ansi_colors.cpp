#include "generator/ansi_colors.h"

#include "generator/block_copy.h"

namespace kelva {

namespace {

// Codes "1" to "15" in order, then the run's start. "7" is blue like "1", not light grey.
constexpr std::array<std::string_view, 16> Sequences = {
    "\x1b[0;34;47m", "\x1b[0;32;47m", "\x1b[0;36;47m", "\x1b[0;31;47m",
    "\x1b[0;35;47m", "\x1b[0;33;47m", "\x1b[0;34;47m", "\x1b[1;30;47m",
    "\x1b[1;34;47m", "\x1b[1;32;47m", "\x1b[1;36;47m", "\x1b[1;31;47m",
    "\x1b[1;35;47m", "\x1b[1;33;47m", "\x1b[1;37;47m", "\x1b[0;30;47m",
};
constexpr std::size_t RunStart = 15;

constexpr bool NoneLongerThanTheLongest() {
    for (std::string_view sequence : Sequences)
        if (sequence.size() > LongestColorSequence) return false;
    return true;
}
static_assert(NoneLongerThanTheLongest());

// The sequences a page is written with, one every LongestColorSequence bytes, with room
// for a block copy after the last (and after the empty sequence at the end).
constexpr auto SequenceBytes = [] {
    std::array<char, Sequences.size() * LongestColorSequence + CopyBlock> bytes{};
    for (std::size_t i = 0; i < Sequences.size(); ++i)
        Sequences[i].copy(bytes.data() + i * LongestColorSequence, Sequences[i].size());
    return bytes;
}();

constexpr std::string_view Sequence(std::size_t i) {
    return {SequenceBytes.data() + i * LongestColorSequence, Sequences[i].size()};
}
constexpr std::string_view
    NoSequence(SequenceBytes.data() + Sequences.size() * LongestColorSequence, 0);

// 1 to 15 for exactly the texts "1" to "15" (no blanks, no leading zero), else 0.
int ColorNumber(std::string_view code) {
    if (code.empty() || code.size() > 2 || code[0] < '1' || code[0] > '9') return 0;
    if (code.size() == 1) return code[0] - '0';
    if (code[0] != '1' || code[1] < '0' || code[1] > '5') return 0;
    return 10 + (code[1] - '0');
}

void LookUpColorCode(std::string_view code, std::string_view& current) {
    const int number = ColorNumber(code);
    if (number != 0) current = Sequence(static_cast<std::size_t>(number - 1));
}

} // namespace

PageColors RunStartColors() {
    PageColors colors;
    colors.DateSequence = NoSequence;
    colors.SubjectSequence = NoSequence;
    colors.LineSequences.fill(Sequence(RunStart));
    return colors;
}

void LookUpPageColors(const NewsPageView& page, PageColors& colors) {
    std::string_view line = colors.LineSequences[BodyLineCount - 1];
    for (int k = 1; k <= BodyLineCount; ++k) {
        LookUpColorCode(page[LineColorLine(k)], line);
        colors.LineSequences[k - 1] = line;
    }
    LookUpColorCode(page[DateColorLine], colors.DateSequence);
    LookUpColorCode(page[SubjectColorLine], colors.SubjectSequence);
}

} // namespace kelva
