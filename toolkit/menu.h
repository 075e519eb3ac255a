// The pull-down menu: a bar in row 1, drop-down boxes under its entries. Nothing here
// fails: there are no errors to return and none that end the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/key_wait.h"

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

void NoMenuHelp(std::uint16_t entry);

// The menu's state between calls: one instance for the program, reset by InitMenu.
struct MenuSettings {
    std::array<MenuBox, MenuLevels> MenuBoxes{}; // one per nesting level; RunMenu uses 0
    int HighlightFg = 0;                         // the highlighted item, set for IsMono
    int HighlightBg = 0;
    void (*MenuHelpHook)(std::uint16_t entry) = NoMenuHelp; // told the entry before each key
    void (*IdleHook)() = NoIdleWork; // called on every pass while no key is waiting
};
extern MenuSettings Menu;

// Hidden cursor, Input.InsertMode false and Input.FieldStatus 2, colours for IsMono,
// boxes closed, do-nothing hooks.
void InitMenu();

// Runs the menu on Menu until Enter (the chosen entry number) or Esc (0). The box of the
// last bar chosen stays open, on the window stack, until the next call.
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
