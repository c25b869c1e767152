/*
 * Lights a flash or torch LED by writing its brightness under a sysfs-style directory. The probe
 * picks the LED, then puts it out if it is lit or its state cannot be read. Each change goes to
 * the brightness file until permission is refused; from then on it goes to the login manager over
 * the system bus. The last state known to be written is remembered, which spares repeated writes
 * and tells the destructor whether there is a light to put out.
 */
#include "devices/LedTorch.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace devices {

namespace {

bool looksLikeTorch(const std::string& name) {
    std::string lower = name;
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("flash") != std::string::npos || lower.find("torch") != std::string::npos;
}

int readInt(const std::filesystem::path& file, int fallback) {
    std::ifstream in(file);
    int v = fallback;
    // A failed parse can leave 0 in v, so the fallback is returned explicitly.
    if (!(in >> v)) return fallback;
    return v;
}

}  // namespace

std::optional<LedInfo> findTorchLed(const std::filesystem::path& root) {
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        if (looksLikeTorch(entry.path().filename().string())) found.push_back(entry.path());
    if (found.empty()) return std::nullopt;
    std::sort(found.begin(), found.end());
    LedInfo led{found.front().filename().string(), found.front(), 1};
    // At least 1, or switching on would write the same 0 as switching off.
    led.maxBrightness = std::max(1, readInt(led.dir / "max_brightness", 1));
    return led;
}

int writeBrightnessFile(const std::filesystem::path& file, int value) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return errno;
    const bool ok = std::fprintf(f, "%d\n", value) > 0;
    // The text is buffered, so a write the kernel refuses may show only when the file is closed.
    const int closed = std::fclose(f);
    // Zero means success to the caller, so a failure that left errno at 0 is reported as EIO.
    if (!ok || closed != 0) return errno ? errno : EIO;
    return 0;
}

LedTorch::SessionCall logindBrightness() {
    struct Bus {
        sd_bus* bus = nullptr;
        ~Bus() {
            if (bus) sd_bus_flush_close_unref(bus);
        }
    };
    // Shared because a std::function copies its callable: the copies use one connection, opened at
    // the first call and closed with the last copy.
    auto bus = std::make_shared<Bus>();
    return [bus](const std::string& name, int value, std::string& error) {
        if (!bus->bus) {
            const int r = sd_bus_open_system(&bus->bus);
            if (r < 0) {
                bus->bus = nullptr;
                error = std::string("cannot reach the system bus: ") + std::strerror(-r);
                return false;
            }
        }
        sd_bus_error err = SD_BUS_ERROR_NULL;
        const int r =
            sd_bus_call_method(bus->bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                               "org.freedesktop.login1.Session", "SetBrightness", &err, nullptr, "ssu",
                               "leds", name.c_str(), static_cast<uint32_t>(value));
        if (r < 0)
            error =
                std::string("the login manager refused: ") + (err.message ? err.message : std::strerror(-r));
        // Freed only after its message has been copied into the error text above.
        sd_bus_error_free(&err);
        return r >= 0;
    };
}

LedTorch::LedTorch(LedInfo led, FileWriter writer, SessionCall session)
    : led_(std::move(led)), writer_(std::move(writer)), session_(std::move(session)) {}

LedTorch::~LedTorch() {
    if (lit_.value_or(false)) {
        std::string ignored;
        write(0, ignored);
    }
}

bool LedTorch::write(int value, std::string& error) {
    ++writes_;
    if (!throughSession_) {
        const int err = writer_(led_.dir / "brightness", value);
        if (err == 0) return true;
        // Only a permission refusal sends us to the login manager; anything else is a fault.
        if (err != EACCES && err != EPERM && err != EROFS) {
            error = led_.name + ": cannot write its brightness: " + std::strerror(err);
            return false;
        }
        // Stays set, so later calls skip the file. The refused value itself is sent through the
        // session just below.
        throughSession_ = true;
    }
    return session_(led_.name, value, error);
}

void LedTorch::putOutLeftover(engine::Log& log) {
    // -1 stands for an unreadable file, which is told apart from an LED that is really off.
    const int shown = readInt(led_.dir / "brightness", -1);
    if (shown == 0) {
        lit_ = false;
        return;
    }
    // With the state unknown, set(false) cannot take its early return and must write the 0.
    lit_.reset();
    std::string error;
    if (!set(false, error))
        log.warning("torch: cannot put out the LED " + led_.name + ": " + error);
    else if (shown > 0)
        log.info("torch: the LED " + led_.name + " was left lit (brightness " + std::to_string(shown) +
                 "); put out");
}

bool LedTorch::set(bool on, std::string& error) {
    if (lit_ && *lit_ == on) return true;
    // A failed write leaves the remembered state as it was, so asking again tries again.
    if (!write(on ? led_.maxBrightness : 0, error)) return false;
    lit_ = on;
    return true;
}

std::unique_ptr<LedTorch> probeLedTorch(engine::Log& log, const std::filesystem::path& root) {
    auto led = findTorchLed(root);
    if (!led) {
        log.info("torch: no flash or torch LED under " + root.string());
        return nullptr;
    }
    log.info("torch: the LED " + led->name + " (brightness up to " + std::to_string(led->maxBrightness) +
             ")");
    auto torch = std::make_unique<LedTorch>(*led, writeBrightnessFile, logindBrightness());
    torch->putOutLeftover(log);
    return torch;
}

}  // namespace devices
