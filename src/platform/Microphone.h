// The microphone, heard as loudness only: what game code gets is a level a short block, never
// the sound itself, and nothing of it is kept. Open only while something listens.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct MicBlock {
    float level = 0;    // RMS of the block after the high-pass (platform/MicLevels.h), 0 to 1
    float seconds = 0;  // how long the block lasted
};

class Microphone {
public:
    class None;
    using Default = None;

    virtual ~Microphone() = default;
    // Starts hearing. False, with the reason in `error`, when there is no microphone or the
    // permission was refused.
    virtual bool open(std::string& error) = 0;
    virtual void close() = 0;  // stops hearing and lets the device go (its indicator goes out)
    virtual bool isOpen() const = 0;
    // Appends the blocks heard since the last call, oldest first; nothing while closed.
    virtual void take(std::vector<MicBlock>& out) = 0;
};

class Microphone::None : public Microphone {
public:
    bool open(std::string& error) override {
        error = "this device has no microphone";
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    void take(std::vector<MicBlock>&) override {}
};

}  // namespace platform
