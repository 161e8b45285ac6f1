/*
 * Turns clock digits or a number into a list of cells, each a frame with its left and right edge.
 * ClockCells walks a fixed row of eight slots from the left, while CounterCells peels decimal
 * digits off from the right. They share no state and leave the drawing to the caller.
 */
#include "ui/forms/DigitCells.h"

#include <cstdlib>

namespace {

constexpr std::uint16_t kHoursBits = 0x30;
constexpr std::uint16_t kMinutesBits = 0x0C;

} // namespace

std::vector<kxDigitCell> ClockCells(const std::int32_t digits[6], std::uint16_t mask, std::uint8_t options, float left,
                                    float width)
{
    // The eight advances below add up to 7, so the full row fills width: 140 pixels give cells of
    // 20.
    const float c = width / 7.0f;
    mask &= kHoursBits | kMinutesBits;
    const bool all = (options & kClockShowAll) != 0;
    const bool hours = all || (mask & kHoursBits) != 0;
    const bool minutes = all || mask != 0;
    // Cell: which digit (or -1 for a separator), whether it shows, how far the
    // next cell starts, in cells.
    struct Slot {
        std::int32_t digit;
        bool shown;
        float advance;
    };
    const Slot slots[8] = {{0, hours, 1.0f},   {1, hours, 0.75f},   {-1, hours, 0.75f}, {2, minutes, 1.0f},
                           {3, minutes, 0.75f}, {-1, minutes, 0.75f}, {4, true, 1.0f},    {5, true, 1.0f}};
    std::vector<kxDigitCell> cells;
    float x = left;
    for (const Slot& slot : slots) {
        if (slot.shown) {
            kxDigitCell cell;
            if (slot.digit < 0) {
                cell.frame = kSeparatorFrame;
                // With c = 20 and left = 0 the first separator's slot starts at 35 and its cell
                // spans 40 to 50, touching the digits on both sides.
                cell.left = x + c * 0.25f;
                cell.right = x + c * 0.75f;
            } else {
                cell.frame = digits[slot.digit];
                cell.left = x;
                cell.right = x + c;
            }
            cells.push_back(cell);
        }
        // Hidden slots advance too, so the seconds keep their place.
        x += c * slot.advance;
    }
    return cells;
}

std::vector<kxDigitCell> CounterCells(std::int32_t value, float left, float width)
{
    const float c = width * 0.5f;
    // Through 64 bits so the magnitude of the lowest int fits.
    long long rest = std::llabs(static_cast<long long>(value));
    std::vector<kxDigitCell> cells;
    float right = left + width;
    // The body runs once even for 0, which gives one cell.
    do {
        cells.push_back(kxDigitCell{static_cast<std::int32_t>(rest % 10), right - c, right});
        right -= c;
        rest /= 10;
    } while (rest > 0);
    return cells;
}
