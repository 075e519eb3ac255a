// The pull-down menu: a bar in row 1, drop-down boxes under its entries.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelva {

// An entry beginning with "|" is a bar entry; the entries after it are its items.
using MenuList = const std::string*;

struct MenuBox {
    std::uint8_t left = 0, top = 0, right = 0, bottom = 0;
    std::string title;
    std::array<std::uint8_t, 81> rightShadow1{}; // index 1-80 by row
    std::array<std::uint8_t, 81> rightShadow2{}; // index 1-80 by row
    std::array<std::uint8_t, 81> bottomShadow{}; // index 1-80 by column
    bool open = false;
};
constexpr int MenuLevels = 11;
extern std::array<MenuBox, MenuLevels> MenuBoxes;

extern int HighlightFg;
extern int HighlightBg;
extern void (*MenuHelpHook)(std::uint16_t entry);
extern void (*IdleHook)();

// Hidden cursor, InsertMode false, FieldStatus 2, colours for IsMono, boxes closed,
// do-nothing hooks.
void InitMenu();

// Runs the menu until Enter (the chosen entry number) or Esc (0).
std::uint16_t RunMenu(MenuList list, std::uint16_t count, std::uint16_t start);

// List queries.
std::string MenuEntry(MenuList list, std::uint16_t count, int n);
int BarCount(MenuList list, std::uint16_t count);
int BarEntryIndex(MenuList list, std::uint16_t count, int b);
int BarOfEntry(MenuList list, std::uint16_t count, int e);
int ItemOfEntry(MenuList list, std::uint16_t count, int e);
int ItemCount(MenuList list, std::uint16_t count, int b);
int ItemWidth(MenuList list, std::uint16_t count, int b);

} // namespace kelva
