#include "setup/main_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/base/colors.h"
#include "platform/base/version.h"
#include "platform/pc/video_grid.h"
#include "toolkit/screen.h"
#include "toolkit/strings.h"

namespace kelva {

namespace {

// The product's name and a rights notice of 21 characters.
constexpr std::string_view ProductLine =
    " " KELVA_PRODUCT_TITLE " Setup Program (C) Kelvarine Authors";
static_assert(ProductLine.size() == 51);

// The banner that spells the product's name: '#' is a full block (219), '>' a right
// half block (222), the rest blanks.
constexpr std::array<std::string_view, 5> BannerPattern = {
    "   ##   ##  ######  ##      ##   ##    >#     ######   ##  ##   ##  ######   ",
    "   ##  ##   ##      ##      ##   ##   >###    ##   ##  ##  ###  ##  ##       ",
    "   #####    #####   ##      >## ##   >## ##   ######   ##  ## # ##  #####    ",
    "   ##  ##   ##      ##       >###    #######  ##  ##   ##  ##  ###  ##       ",
    "   ##   ##  ######  ######    >#     ##   ##  ##   ##  ##  ##   ##  ######   ",
};
static_assert(std::ranges::all_of(BannerPattern, [](std::string_view row) {
    return row.size() == 77 && row.find_first_not_of("#> ") == std::string_view::npos;
}));

std::string BannerRow(std::string_view pattern) {
    std::string row(pattern);
    for (char& c : row) {
        if (c == '#') c = '\xDB';
        if (c == '>') c = '\xDE';
    }
    return row;
}

// The menu's help line is the screen's last row.
constexpr int HelpRow = ScreenRows;
constexpr std::array<std::string_view, 4> HelpTexts = {
    "Program Information",
    "System Setup (Filenames etc)",
    "Edit the texts for the news-screen(s)",
    "Quit",
};

} // namespace

void DrawMainScreen() {
    WriteAt(1, 2, LightRed, Black, Replicate(ScreenColumns, 205));
    WriteAt(1, 24, LightRed, Black, Replicate(ScreenColumns, 196));
    FillBlock(1, 3, ScreenColumns, 23, Blue, Black, 219);
    WriteAt(15, 15, Yellow, Black, ProductLine);
    for (int i = 0; i < static_cast<int>(BannerPattern.size()); ++i) {
        WriteAt(2, 5 + i, White, Blue, BannerRow(BannerPattern[i]));
    }
}

void ShowMenuHelp(std::uint16_t entry) {
    WriteAt(1, HelpRow, LightGray, Black, Replicate(70, ' '));
    if (entry >= 1 && entry <= HelpTexts.size()) {
        WriteAt(1, HelpRow, LightGray, Black, HelpTexts[entry - 1]);
    }
}

} // namespace kelva
