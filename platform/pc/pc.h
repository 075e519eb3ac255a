// What the setup program needs of the PC it was made for: BIOS answers, the CGA status
// port, the keyboard, the time of day, a random source, memory for saved screen areas,
// the bell and the way out. Two back ends implement these functions and a program picks
// one at link time: platform/terminal (a real terminal through ncursesw) and
// platform/testing (scripted keys, a settable clock, records of what happened).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kelva {

// Starts the back end (the terminal: locale, ncurses, signal handlers). Call once, first.
void StartSession();

// Restores the terminal and ends the program with the exit code. The terminal keeps
// the last screen's text, as a DOS program leaves its screen behind (a back end may let
// the program choose otherwise).
[[noreturn]] void EndProgram(int code);

// INT 10h function 0Fh: the current video mode (3 colour text, 7 monochrome text).
std::uint8_t BiosVideoMode();

// INT 10h function 11h, subfunction 30h, called with BH = 0 and DL = 0: the value of DL
// afterwards. Only an EGA or VGA answers; anything older leaves DL at 0.
std::uint8_t BiosFontInfoRows();

// INT 10h function 01h: cursor shape from scan line `start` to scan line `end`.
void BiosSetCursorShape(std::uint8_t start, std::uint8_t end);

// An input from an I/O port (the toolkit reads only the CGA status register, 3DAh).
std::uint8_t ReadPort(std::uint16_t port);
void DisableInterrupts();
void EnableInterrupts();

// Keyboard. KeyPressed never blocks for long: on the terminal it first shows what
// changed in the video grid, then waits up to KeyPollWait for input. ReadKey blocks and
// gives one byte: a plain key is its code page 437 code, an extended key is 0 and then
// its scan code on the next call.
constexpr std::chrono::milliseconds KeyPollWait{10};
bool KeyPressed();
// Sleeps until a key is waiting, at most `ms` milliseconds: true as soon as one is (at
// once if one already was), false when the time ran out. Shows what changed first, as
// KeyPressed does. For waits with nothing due before the deadline.
bool KeyPressedWithin(unsigned ms);
std::uint8_t ReadKey();
// Off: Ctrl+C and Ctrl+Break arrive as keys instead of ending the program.
void SetBreakCheck(bool on);

struct TimeOfDay {
    int hour = 0;      // 0-23
    int minute = 0;    // 0-59
    int second = 0;    // 0-59
    int hundredth = 0; // 0-99
};
TimeOfDay GetTimeOfDay();

// A uniformly distributed integer from 0 to n - 1 (n >= 1), from a generator that starts
// from a fixed seed once per program run.
int RandomBelow(int n);

void DelayMs(unsigned ms);

// Memory for saved screen areas: nullptr when a block of that size cannot be had.
void* AllocateBlock(std::size_t size);
void ReleaseBlock(void* block, std::size_t size);

// The console's bell (its output of character 7).
void SoundBell();

} // namespace kelva
