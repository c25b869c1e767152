// LedTorch: the torch of a Linux phone, through the kernel's LED class. A flash or torch LED
// (/sys/class/leds/<name> whose name says "flash" or "torch") is lit by writing its maximum
// brightness and put out by writing 0. Where the session may not write the file itself, the
// login manager's session call SetBrightness("leds", name, value) over D-Bus does it. The LED is
// written only when what it shows would change (the bridge calls on every gadget frame), put out
// at start when an earlier run that was killed left it lit, and put out when the torch is
// destroyed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Torch.h"

namespace engine {
class Log;
}

namespace devices {

struct LedInfo {
    std::string name;           // the LED's folder name, "white:flash"
    std::filesystem::path dir;  // its folder
    int maxBrightness = 1;
};

// The first flash or torch LED under `root` (sorted by name), or nothing.
std::optional<LedInfo> findTorchLed(const std::filesystem::path& root = "/sys/class/leds");

class LedTorch : public platform::Torch {
public:
    // Writes `value` to the LED's brightness file: 0 on success, else the errno.
    using FileWriter = std::function<int(const std::filesystem::path& file, int value)>;
    // Asks the login manager for the brightness: true, or false with the reason.
    using SessionCall = std::function<bool(const std::string& name, int value, std::string& error)>;

    LedTorch(LedInfo led, FileWriter writer, SessionCall session);
    ~LedTorch() override;

    bool set(bool on, std::string& error) override;
    bool available() const override { return true; }
    // Reads what the LED shows and puts it out if it is lit, or cannot be read; says so in `log`
    // when it was lit or could not be put out.
    void putOutLeftover(engine::Log& log);
    int writes() const { return writes_; }  // writes that reached the file or the login manager
    bool throughSession() const { return throughSession_; }

private:
    bool write(int value, std::string& error);
    LedInfo led_;
    FileWriter writer_;
    SessionCall session_;
    std::optional<bool> lit_;  // unknown until the first successful write
    bool throughSession_ = false;
    int writes_ = 0;
};

int writeBrightnessFile(const std::filesystem::path& file, int value);
// The login manager's SetBrightness on the caller's own session, over the system bus. The bus
// connection is opened on the first call and kept.
LedTorch::SessionCall logindBrightness();

// Probes for the phone's LED and puts it out if it was left lit; nullptr (and one info line) when
// there is none.
std::unique_ptr<LedTorch> probeLedTorch(engine::Log& log,
                                        const std::filesystem::path& root = "/sys/class/leds");

}  // namespace devices
