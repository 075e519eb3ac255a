// EditField fed arbitrary keys, with arbitrary field places, sizes, classes, statuses
// and colours, field after field as a dialog runs them. Before every key and after every
// field: no cell outside the field has changed, the field shows text then filler (the
// filler never before a character of the text), in the right colours; when a field ends
// with a key that keeps the edit, the screen shows exactly the text given back. The text
// never grows past 255, nor past the field's maximum when it started within it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/pc/text_console.h"
#include "platform/pc/video_grid.h"
#include "platform/testing/test_pc.h"
#include "toolkit/field_editor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace {

using kelva::fuzz::Require;

constexpr std::uint8_t Filler = 176;
// A character that stands in for the filler in the texts, so that on the screen a 176
// can only be filler.
constexpr std::uint8_t NotFiller = 177;

// The extended keys that do something, chosen more often than the other scan codes.
namespace key = kelva::key;
constexpr std::uint8_t UsefulScanCodes[] = {key::Up,   key::Down, key::Left, key::Right,
                                            key::Home, key::End,  key::PgUp, key::PgDn,
                                            key::Ins,  key::Del,  key::F3,   key::F1};

struct FieldPlace {
    int column = 1;
    int row = 1;
    int width = 0;
    std::uint8_t editAttr = 0;
    std::uint8_t restAttr = 0;
};
FieldPlace Place;
std::uint8_t Before[kelva::ScreenBytes];

void RequireRestUntouched() {
    const int first = kelva::CellOffset(Place.column, Place.row);
    const int start = std::clamp(first, 0, kelva::ScreenBytes);
    const int end = std::clamp(first + 2 * Place.width, 0, kelva::ScreenBytes);
    Require(std::memcmp(kelva::VideoGrid, Before, start) == 0 &&
                std::memcmp(kelva::VideoGrid + end, Before + end, kelva::ScreenBytes - end) == 0,
            "no cell outside the field changes");
}

// The field's cells that lie on the screen, as (character, attribute) pairs in order.
template <typename Visit> void ForFieldCells(Visit visit) {
    const int start = kelva::CellOffset(Place.column, Place.row);
    for (int cell = 0; cell < Place.width; ++cell) {
        const int offset = start + 2 * cell;
        if (offset >= 0 && offset < kelva::ScreenBytes)
            visit(cell, kelva::VideoGrid[offset], kelva::VideoGrid[offset + 1]);
    }
}

void RequireFieldDrawn(std::uint8_t attr) {
    bool fillerSeen = false;
    ForFieldCells([&](int, std::uint8_t ch, std::uint8_t at) {
        if (ch == Filler) {
            fillerSeen = true;
            Require(at == (attr & 0x70), "filler shows black on the field's background");
        } else {
            Require(!fillerSeen, "the filler always follows the text");
            Require(at == attr, "the text shows in the field's colour");
        }
    });
}

// Runs before every key: the field has just been drawn for editing.
void CheckBeforeKey() {
    RequireRestUntouched();
    RequireFieldDrawn(Place.editAttr);
}

// Some first visible position shows exactly `text` followed by filler.
bool ShowsText(const std::string& text) {
    for (int first = 1; first <= 257; ++first) {
        bool shows = true;
        ForFieldCells([&](int cell, std::uint8_t ch, std::uint8_t) {
            const std::size_t position = static_cast<std::size_t>(first + cell);
            const std::uint8_t expected =
                position <= text.size() ? static_cast<std::uint8_t>(text[position - 1]) : Filler;
            shows = shows && ch == expected;
        });
        if (shows) return true;
    }
    return false;
}

std::string WithoutFiller(std::string text) {
    for (char& c : text)
        if (static_cast<std::uint8_t>(c) == Filler) c = static_cast<char>(NotFiller);
    return text;
}

void QueueKeys(const std::string& keys) {
    using namespace kelva::testpc;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint8_t byte = static_cast<std::uint8_t>(keys[i]);
        if (byte == key::ExtendedPrefix && i + 1 < keys.size()) {
            const std::uint8_t code = static_cast<std::uint8_t>(keys[++i]);
            const std::uint8_t scan =
                code & 0x80 ? code & 0x7F : UsefulScanCodes[code % sizeof UsefulScanCodes];
            QueueScript({Extended(scan)}, 1);
        } else {
            QueueScript({Plain(byte == Filler ? NotFiller : byte)}, 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelva;
    FuzzedDataProvider input(data, size);
    const std::uint8_t column = input.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t row = input.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t width = input.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t maxLength = input.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t charClass = input.ConsumeIntegralInRange<std::uint8_t>(0, 8);
    std::uint8_t status = input.ConsumeIntegralInRange<std::uint8_t>(0, 6);
    bool insertMode = input.ConsumeBool();
    Place = {column, row, width, input.ConsumeIntegral<std::uint8_t>(),
             input.ConsumeIntegral<std::uint8_t>()};
    const std::size_t textLength = input.ConsumeIntegralInRange<std::size_t>(0, 255);
    std::string text = WithoutFiller(input.ConsumeBytesAsString(textLength));
    const std::string keys = input.ConsumeRemainingBytesAsString();

    testpc::Reset();
    InitVideo();
    InitWindows();
    InitInput();
    KeyWait.WaitIdleHook = CheckBeforeKey;
    ConsoleSetTextAttr(Place.restAttr);
    QueueKeys(keys);
    // A pattern in which neighbouring cells differ, so that any stray write shows.
    for (int i = 0; i < ScreenBytes; ++i)
        VideoGrid[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::memcpy(Before, VideoGrid, ScreenBytes);

    try {
        while (testpc::KeysLeft() > 0) {
            const std::string before = text;
            const FieldEnd end = EditField(column, row, width, maxLength, text, charClass, status,
                                           insertMode, Place.editAttr);
            status = end.status;
            Require(text.size() <= 255, "the text never grows past 255");
            Require(before.size() > maxLength || text.size() <= maxLength,
                    "typing never makes a text longer than the field's maximum");
            RequireRestUntouched();
            RequireFieldDrawn(Place.restAttr);
            if (end.key == key::Esc)
                Require(text == before, "Esc gives back the text unchanged");
            else
                Require(ShowsText(text), "the field shows the text it gives back");
        }
    } catch (const testpc::KeysExhausted&) {
    }
    InitWindows();
    return 0;
}
