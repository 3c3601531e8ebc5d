#pragma once
#include <cstdint>

// One quarter of a sine wave, 32768 at entry 0 up to 65535, read with quadrant folding.
extern const uint16_t sin_table[16384];

// Warp stepping increments: entry i lowers the stepping rate by i/192 octave.
extern const uint32_t srr_table_data[769];
