// Controls of the test back end, for unit tests: scripted keys, a clock the test sets,
// BIOS answers, a model of the CGA status port, a memory budget, and records of bells
// and cursor shapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"

namespace kelva::testpc {

// Thrown by EndProgram: the program ended with this code.
struct ProgramEnded {
    int code;
};
// Thrown by KeyPressed or ReadKey when the key script is used up, so that a test that
// leaves a dialog waiting fails instead of hanging.
struct KeysExhausted {};

// Back to the defaults: mode 3, EGA present, clock 12:00:00.00 standing still, no keys,
// unlimited memory, the random source reseeded, all counters and records cleared. Also
// clears the video grid and resets the text console.
void Reset();

void SetVideoMode(std::uint8_t mode);
void SetEgaPresent(bool present);

// Appends key bytes to the script. A key queued with `afterPolls` n is only seen after n
// more calls of KeyPressed have answered false.
void QueueKeys(const std::string& bytes, long afterPolls = 0);
void QueueKey(std::uint8_t byte, long afterPolls = 0);
// Extended key: 0 then the scan code.
void QueueExtended(std::uint8_t scanCode, long afterPolls = 0);
std::size_t KeysLeft();

void SetClock(TimeOfDay time);
// Each KeyPressed call that answers false moves the clock on by this many hundredths.
void SetClockStepPerPoll(int hundredths);
long KeyPolls();

long PortReads();
// Status register values returned in turn, cycling; default {0x00, 0x01, 0x09, 0x08}.
void SetStatusSequence(std::vector<std::uint8_t> values);
long InterruptsDisabled();
// True between a DisableInterrupts and the next EnableInterrupts.
bool InterruptsOff();

// Blocks beyond this many bytes in use are refused.
void SetMemoryBudget(std::size_t bytes);
std::size_t MemoryInUse();

int Bells();
const std::vector<std::pair<std::uint8_t, std::uint8_t>>& CursorShapes();
bool BreakCheck();
// The sum of all DelayMs calls; each also moves the clock on by ms / 10 hundredths.
unsigned long DelayedMs();

} // namespace kelva::testpc
