// The generator's page loop on an arbitrary news file with each end mode, each board
// profile, with and without SAUCE. The screen files must hold exactly the pages up to the
// first empty subject or the end of the file, and each page exactly as many bytes as its
// records, texts and board events make, counted from the layouts of the two screens; the
// news file is only read.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "generator/screens.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t PageLines = 24;
constexpr std::size_t LineEnd = 2;
constexpr std::size_t SequenceLength = 10; // every colour sequence, ESC "[0;34;47m" and so on

// End modes as the page loop sees them: the settings have already read line 1.
constexpr kelva::EndMode EndModes[] = {kelva::EndMode::ReturnPrompt, kelva::EndMode::WaitPrompt,
                                       kelva::EndMode::None};

bool InColorTable(const std::string& code) {
    static const char* const codes[] = {"1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                        "9", "10", "11", "12", "13", "14", "15"};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// The length of the date's and the subject's current colour sequence: nothing until a
// code in the table has matched, then ten bytes whichever colour it is. A body line
// always has one, black on the box's grey until a code has matched.
struct SequenceLengths {
    std::size_t date = 0;
    std::size_t subject = 0;
};

std::size_t BodyCursorLength(int k) {
    return k <= 4 ? 6 : 7;
} // ESC "[6;6H" to ESC "[15;6H"

struct PageSizes {
    std::size_t ansi = 0;
    std::size_t plain = 0;
};

// The layouts below count the default board's events, one byte each and five bytes 12;
// another board's codes change each page by the difference.
PageSizes SizesOfPage(const Lines& page, SequenceLengths& sequences, kelva::EndMode mode,
                      const kelva::BoardProfile& board) {
    const std::size_t date = std::max<std::size_t>(12, page[1].size());
    const std::size_t subject = std::max<std::size_t>(58, page[3].size());
    PageSizes sizes;
    std::size_t ansiBody = 0;
    std::size_t plainBody = 0;
    for (int k = 1; k <= 10; ++k) {
        const std::size_t text = page[3 + 2 * k].size();
        ansiBody += BodyCursorLength(k) + SequenceLength + text + LineEnd;
        plainBody += BodyCursorLength(k) + text + LineEnd;
    }
    if (InColorTable(page[0])) sequences.date = SequenceLength;
    if (InColorTable(page[2])) sequences.subject = SequenceLength;

    // Records 1 to 27: title, date and subject row, two box edges, twelve blank rows,
    // the ten body lines and the bottom edge.
    const std::size_t ansiRow2 = 34 + sequences.date + date + sequences.subject + subject;
    sizes.ansi = 145 + ansiRow2 + 104 + 104 + 12 * 104 + ansiBody + 103 + 17 * LineEnd;
    const std::size_t plainRow2 = 9 + date + subject;
    sizes.plain = 80 + plainRow2 + 79 + 79 + 12 * 79 + plainBody + 79 + 17 * LineEnd;
    if (mode == kelva::EndMode::ReturnPrompt) {
        sizes.ansi += 60 + LineEnd;
        sizes.plain += 84 + LineEnd;
    } else if (mode == kelva::EndMode::WaitPrompt) {
        sizes.ansi += 65 + LineEnd + 10 * (8 + 2 + 1 + LineEnd) + 5;
        sizes.plain += 88 + LineEnd;
    }
    const std::size_t clear = board.clear.size() * (board.fiveClears ? 5 : 1);
    sizes.ansi += board.pageStart.size() - 1;
    sizes.plain += board.pageStart.size() - 1;
    if (mode == kelva::EndMode::ReturnPrompt) {
        sizes.ansi += board.waitReturn.size() - 1;
        sizes.plain += board.waitReturn.size() - 1 + clear - 5;
    } else if (mode == kelva::EndMode::WaitPrompt) {
        sizes.ansi += 10 * (board.second.size() - 1) + clear - 5;
        sizes.plain += 10 * (board.second.size() - 1);
    }
    return sizes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelva;
    using namespace kelva::fuzz;
    EnterEmptyScratchFolder();
    FuzzedDataProvider input(data, size);
    GeneratorSettings settings;
    settings.endMode = input.PickValueInArray(EndModes);
    settings.ansiFileName = "news.ans";
    settings.asciiFileName = "news.asc";
    settings.board =
        &BoardProfiles[input.ConsumeIntegralInRange<std::size_t>(0, BoardProfiles.size() - 1)];
    settings.sauce = input.ConsumeBool();
    const EndMode mode = settings.endMode;
    const std::string news = input.ConsumeRemainingBytesAsString();
    WriteWholeFile("Kelva.txt", news);

    GenerateScreens(settings);

    const Lines lines = LinesOf(news);
    SequenceLengths sequences;
    // The file start before everything, byte 26 and the record after everything.
    const std::size_t around = settings.board->fileStart.size() + (settings.sauce ? 1 + 128 : 0);
    PageSizes expected{around, around};
    for (std::size_t start = 0;; start += PageLines) {
        Lines page(PageLines);
        for (std::size_t i = 0; i < PageLines; ++i)
            page[i] = LineAt(lines, start + i);
        const PageSizes sizes = SizesOfPage(page, sequences, mode, *settings.board);
        if (page[3].empty()) break;
        expected.ansi += sizes.ansi;
        expected.plain += sizes.plain;
        if (start + PageLines >= lines.size()) break;
    }
    Require(ReadWholeFile("news.ans").size() == expected.ansi,
            "the ANSI screen file holds exactly the pages up to the first empty subject");
    Require(ReadWholeFile("news.asc").size() == expected.plain,
            "the plain screen file holds exactly the same pages");
    Require(ReadWholeFile("Kelva.txt") == news, "the news file is only read");
    return 0;
}
