#pragma once
// Where the image-digit elements put their cells: the clock's
// "hh:mm:ss" row and the counter's digits growing leftward. Each cell is a
// frame of the element's digit strip (frame 10 is the separator) over a span
// of x pixels.
#include <cstdint>
#include <vector>

struct kxDigitCell {
    std::int32_t frame = 0;
    float left = 0.0f, right = 0.0f;
};

constexpr std::int32_t kSeparatorFrame = 10;

// Clock options: bit 0 shows every cell.
constexpr std::uint8_t kClockShowAll = 0x01;
constexpr std::uint8_t kClockTimedEvent = 0x02;

// The cells a clock draws for six digits (tens of hours ... seconds) and the
// mask of non-zero digits (0x20 tens of hours ... 0x01 seconds), in a span of
// width pixels from left. The seconds always show; minutes show once the
// time reaches a minute or an hour (so 1:00:05 keeps its zero minutes), hours
// once it reaches an hour; each group shows with its separator.
std::vector<kxDigitCell> ClockCells(const std::int32_t digits[6], std::uint16_t mask, std::uint8_t options, float left,
                                    float width);

// The cells of a counter: half the width each, the last digit in the right
// half, each further digit one cell to the left. A negative value shows its
// magnitude.
std::vector<kxDigitCell> CounterCells(std::int32_t value, float left, float width);
