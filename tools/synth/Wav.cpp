/*
 * Saves a buffer as a 16-bit mono WAV file and measures its length, levels and clipping. Both
 * writing and measuring use the same rounding to 16 bits, so the clipped count refers to the
 * values a file would hold. Nothing is shared between the two calls, and neither changes the
 * buffer.
 */
#include "Wav.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace synth {

namespace {

// Writes the low byte first whatever the machine's byte order, as WAV requires.
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

int16_t quantise(float v) {
    // Clamping first keeps loud samples from wrapping round; -1 maps to -32767, so -32768 is never
    // produced.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

double toDb(double v) {
    return v > 0 ? 20.0 * std::log10(v) : -200.0;
}

}  // namespace

bool writeWav(const std::filesystem::path& file, const Buffer& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 44 header bytes minus 8 is 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);         // format chunk size
    put16(out, 1);          // PCM
    put16(out, 1);          // mono
    put32(out, kRate);      // sample rate
    put32(out, kRate * 2);  // bytes per second
    put16(out, 2);          // bytes per frame
    put16(out, 16);         // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (float v : samples) put16(out, static_cast<uint16_t>(quantise(v)));
    return static_cast<bool>(out);
}

Levels measure(const Buffer& samples) {
    Levels l;
    l.seconds = static_cast<double>(samples.size()) / kRate;
    double peak = 0, sum = 0;
    for (float v : samples) {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
        if (std::abs(quantise(v)) >= 32767) ++l.clipped;
    }
    l.peakDb = toDb(peak);
    l.rmsDb = samples.empty() ? -200.0 : toDb(std::sqrt(sum / static_cast<double>(samples.size())));
    return l;
}

}  // namespace synth
