// Microphone capture through SDL's audio recording: mono float samples at 16 kHz, gathered on
// SDL's audio thread into a small ring that the main thread drains. Nothing is written anywhere;
// what the ring holds is overwritten after half a second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

class MicCapture {
public:
    static constexpr int kRate = 16000;

    MicCapture();
    ~MicCapture();
    MicCapture(const MicCapture&) = delete;
    MicCapture& operator=(const MicCapture&) = delete;

    // Opens the default recording device. False, with why, when there is none or it is refused.
    bool open(std::string& error);
    void close();
    bool isOpen() const;
    int rate() const;
    // Moves the samples captured since the last call into `out` (replacing its contents).
    void drain(std::vector<float>& out);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
