// WAV output and level figures for the synthesiser.
#pragma once

#include <filesystem>

#include "Dsp.h"

namespace synth {

// 16-bit mono PCM at kRate; samples are clamped to [-1, 1]. False if the file cannot be written.
bool writeWav(const std::filesystem::path& file, const Buffer& samples);

struct Levels {
    double seconds = 0, peakDb = -200, rmsDb = -200;
    int clipped = 0;  // samples at full scale
};
Levels measure(const Buffer& samples);

}  // namespace synth
