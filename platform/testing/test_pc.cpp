// The test back end: every PC service answered from state that the tests control, and
// every effect recorded where the tests can see it.
#include "platform/testing/test_pc.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <limits>
#include <random>

#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"

namespace kelva {

namespace {

struct ScriptedKey {
    std::uint8_t byte = 0;
    long afterPolls = 0; // false polls still to answer before this key shows
};

constexpr std::uint16_t StatusPort = 0x3DA;
constexpr std::uint8_t EgaFontRows = 24; // DL after the font query: rows on screen - 1
constexpr long HundredthsPerDay = 24L * 60 * 60 * 100;
constexpr std::mt19937::result_type RandomSeed = 5489;

struct TestPc {
    std::uint8_t videoMode = 3;
    bool egaPresent = true;
    std::deque<ScriptedKey> keys;
    long clock = 12L * 60 * 60 * 100; // hundredths since midnight
    int clockStep = 0;
    long keyPolls = 0;
    std::vector<std::uint8_t> statusSequence{0x00, 0x01, 0x09, 0x08};
    std::size_t statusNext = 0;
    long portReads = 0;
    long interruptsDisabled = 0;
    bool interruptsOff = false;
    std::size_t memoryBudget = std::numeric_limits<std::size_t>::max();
    std::size_t memoryInUse = 0;
    int bells = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> cursorShapes;
    bool breakCheck = true;
    unsigned long delayedMs = 0;
    std::vector<unsigned> keyWaits;
    std::mt19937 random{RandomSeed};
};
TestPc Pc;

void AdvanceClock(long hundredths) {
    Pc.clock = ((Pc.clock + hundredths) % HundredthsPerDay + HundredthsPerDay) % HundredthsPerDay;
}

void QueueByte(std::uint8_t byte, long afterPolls) {
    Pc.keys.push_back({byte, afterPolls});
}

} // namespace

void StartSession() {}

void EndProgram(int code) {
    throw testpc::ProgramEnded{code};
}

std::uint8_t BiosVideoMode() {
    return Pc.videoMode;
}

std::uint8_t BiosFontInfoRows() {
    return Pc.egaPresent ? EgaFontRows : 0;
}

void BiosSetCursorShape(std::uint8_t start, std::uint8_t end) {
    Pc.cursorShapes.emplace_back(start, end);
}

std::uint8_t ReadPort(std::uint16_t port) {
    ++Pc.portReads;
    if (port != StatusPort || Pc.statusSequence.empty())
        return 0xFF; // nothing answers on an unused port
    const std::uint8_t value = Pc.statusSequence[Pc.statusNext];
    Pc.statusNext = (Pc.statusNext + 1) % Pc.statusSequence.size();
    return value;
}

void DisableInterrupts() {
    ++Pc.interruptsDisabled;
    Pc.interruptsOff = true;
}

void EnableInterrupts() {
    Pc.interruptsOff = false;
}

// The script's first key holds back the keys behind it: its count of false polls runs
// down only while it is first.
bool KeyPressed() {
    ++Pc.keyPolls;
    if (Pc.keys.empty()) throw testpc::KeysExhausted{};
    ScriptedKey& next = Pc.keys.front();
    if (next.afterPolls <= 0) return true;
    --next.afterPolls;
    AdvanceClock(Pc.clockStep);
    return false;
}

// A poll like KeyPressed's that stands for a whole wait: when no key comes, the clock
// moves on by the time waited instead of the per-poll step.
bool KeyPressedWithin(unsigned ms) {
    ++Pc.keyPolls;
    if (Pc.keys.empty()) throw testpc::KeysExhausted{};
    ScriptedKey& next = Pc.keys.front();
    if (next.afterPolls <= 0) return true;
    --next.afterPolls;
    Pc.keyWaits.push_back(ms);
    AdvanceClock(static_cast<long>(ms / 10));
    return false;
}

// Reading blocks until the key arrives, so a key still held back is simply taken.
std::uint8_t ReadKey() {
    if (Pc.keys.empty()) throw testpc::KeysExhausted{};
    const std::uint8_t byte = Pc.keys.front().byte;
    Pc.keys.pop_front();
    return byte;
}

void SetBreakCheck(bool on) {
    Pc.breakCheck = on;
}

TimeOfDay GetTimeOfDay() {
    TimeOfDay time;
    time.hour = static_cast<int>(Pc.clock / 360000);
    time.minute = static_cast<int>(Pc.clock / 6000 % 60);
    time.second = static_cast<int>(Pc.clock / 100 % 60);
    time.hundredth = static_cast<int>(Pc.clock % 100);
    return time;
}

int RandomBelow(int n) {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Pc.random);
}

// A delay passes on the test clock instead of the wall clock.
void DelayMs(unsigned ms) {
    Pc.delayedMs += ms;
    AdvanceClock(static_cast<long>(ms / 10));
}

void* AllocateBlock(std::size_t size) {
    if (Pc.memoryInUse > Pc.memoryBudget || size > Pc.memoryBudget - Pc.memoryInUse) return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) Pc.memoryInUse += size;
    return block;
}

void ReleaseBlock(void* block, std::size_t size) {
    if (block == nullptr) return;
    std::free(block);
    Pc.memoryInUse -= std::min(size, Pc.memoryInUse);
}

void SoundBell() {
    ++Pc.bells;
}

namespace testpc {

// Blocks still held by the toolkit stay counted, so that releasing them later balances.
void Reset() {
    const std::size_t inUse = Pc.memoryInUse;
    Pc = TestPc{};
    Pc.memoryInUse = inUse;
    ConsoleInit();
    ConsoleClear();
}

void SetVideoMode(std::uint8_t mode) {
    Pc.videoMode = mode;
}
void SetEgaPresent(bool present) {
    Pc.egaPresent = present;
}

std::vector<Key> Repeat(const Key& key, int times) {
    return std::vector<Key>(times, key);
}

std::vector<Key> Join(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> script;
    for (const auto& part : parts)
        script.insert(script.end(), part.begin(), part.end());
    return script;
}

void QueueScript(const std::vector<Key>& script, long afterPolls) {
    for (const Key& step : script) {
        if (step.extended) {
            QueueByte(key::ExtendedPrefix, afterPolls);
            QueueByte(step.scanCode, 0);
        } else {
            for (const char c : step.text)
                QueueByte(static_cast<std::uint8_t>(c), afterPolls);
        }
    }
}

std::size_t KeysLeft() {
    return Pc.keys.size();
}

void SetClock(TimeOfDay time) {
    Pc.clock = 0;
    AdvanceClock(((time.hour * 60L + time.minute) * 60 + time.second) * 100 + time.hundredth);
}

void SetClockStepPerPoll(int hundredths) {
    Pc.clockStep = hundredths;
}
const std::vector<unsigned>& KeyWaits() {
    return Pc.keyWaits;
}

long KeyPolls() {
    return Pc.keyPolls;
}

long PortReads() {
    return Pc.portReads;
}

void SetStatusSequence(std::vector<std::uint8_t> values) {
    Pc.statusSequence = std::move(values);
    Pc.statusNext = 0;
}

long InterruptsDisabled() {
    return Pc.interruptsDisabled;
}
bool InterruptsOff() {
    return Pc.interruptsOff;
}

void SetMemoryBudget(std::size_t bytes) {
    Pc.memoryBudget = bytes;
}
std::size_t MemoryInUse() {
    return Pc.memoryInUse;
}

int Bells() {
    return Pc.bells;
}
const std::vector<std::pair<std::uint8_t, std::uint8_t>>& CursorShapes() {
    return Pc.cursorShapes;
}
bool BreakCheck() {
    return Pc.breakCheck;
}
unsigned long DelayedMs() {
    return Pc.delayedMs;
}

} // namespace testpc

} // namespace kelva
