/*
 * Drives a vibrator through the Linux event-device interface, and picks among several vibrators at
 * run time. The probe tries the event devices in turn and hands the first that offers rumble to an
 * object that then owns its descriptor. That object keeps one effect in the device: a vibration
 * uploads its strength and length there, then a separate event plays it. The chain looks for an
 * available vibrator at each call and remembers the one it started, so that a stop reaches that
 * one.
 */
#include "devices/ForceFeedback.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace devices {

namespace {

bool offersRumble(int fd) {
    // Rounded up to whole words so that bit FF_MAX fits. With 64-bit longs, FF_RUMBLE (0x50, so
    // 80) is bit 16 of word 1.
    unsigned long bits[(FF_MAX + 8 * sizeof(unsigned long)) / (8 * sizeof(unsigned long))] = {};
    if (ioctl(fd, EVIOCGBIT(EV_FF, sizeof(bits)), bits) < 0) return false;
    const size_t per = 8 * sizeof(unsigned long);
    return (bits[FF_RUMBLE / per] >> (FF_RUMBLE % per)) & 1UL;
}

}  // namespace

ForceFeedbackHaptics::ForceFeedbackHaptics(int fd, std::string name, engine::Log* log)
    : fd_(fd), name_(std::move(name)), log_(log) {}

void ForceFeedbackHaptics::refused(const char* what) {
    // Copied first, since the calls below may change errno.
    const int err = errno;
    if (saidRefused_ || !log_) return;
    saidRefused_ = true;
    log_->warning("haptics: the vibrator " + name_ + " refused " + what + ": " + std::strerror(err) +
                  " (said once; vibration may stay off)");
}

ForceFeedbackHaptics::~ForceFeedbackHaptics() {
    if (fd_ < 0) return;
    stop();
    if (effect_ >= 0) ioctl(fd_, EVIOCRMFF, effect_);
    close(fd_);
}

void ForceFeedbackHaptics::vibrate(float strength, float seconds) {
    if (fd_ < 0) return;
    ff_effect e{};
    e.type = FF_RUMBLE;
    e.id = static_cast<int16_t>(effect_);  // -1 uploads a new effect, else replaces ours
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // Half strength gives 32768 here and 16384 for the weak motor, whose full scale is half as
    // large.
    e.u.rumble.strong_magnitude = static_cast<uint16_t>(std::lround(s * 0xFFFF));
    e.u.rumble.weak_magnitude = static_cast<uint16_t>(std::lround(s * 0x7FFF));
    // In milliseconds: 0.25 s gives 250, and the 30 s cap gives 30000, which still fits the 16-bit
    // field.
    e.replay.length = static_cast<uint16_t>(std::clamp(seconds, 0.0f, 30.0f) * 1000.0f);
    if (ioctl(fd_, EVIOCSFF, &e) < 0) return refused("a vibration");
    // The kernel has put the slot it chose in e.id. Kept, it lets the next call replace that
    // effect and the destructor remove it.
    effect_ = e.id;
    input_event play{};
    play.type = EV_FF;
    play.code = static_cast<uint16_t>(effect_);
    play.value = 1;
    if (write(fd_, &play, sizeof(play)) < 0) refused("to start");
}

void ForceFeedbackHaptics::stop() {
    if (fd_ < 0 || effect_ < 0) return;
    input_event halt{};
    halt.type = EV_FF;
    halt.code = static_cast<uint16_t>(effect_);
    halt.value = 0;
    (void)!write(fd_, &halt, sizeof(halt));
}

std::unique_ptr<ForceFeedbackHaptics> probeForceFeedback(engine::Log& log,
                                                         const std::filesystem::path& root) {
    std::error_code ec;
    std::vector<std::filesystem::path> devices;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        if (entry.path().filename().string().rfind("event", 0) == 0) devices.push_back(entry.path());
    // Directory order is unspecified, so sorting makes the choice repeatable. It goes by text:
    // event10 comes before event2.
    std::sort(devices.begin(), devices.end());
    int refused = 0;
    std::string firstRefusal;
    for (const auto& path : devices) {
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (refused++ == 0) firstRefusal = path.filename().string() + ": " + std::strerror(errno);
            continue;
        }
        if (offersRumble(fd)) {
            char name[128] = "";
            ioctl(fd, EVIOCGNAME(sizeof(name)), name);
            log.info("haptics: the vibrator " + std::string(name) + " at " + path.string());
            return std::make_unique<ForceFeedbackHaptics>(fd, name, &log);
        }
        close(fd);
    }
    // One line, so a desktop (whose input devices a user may not open) learns why nothing buzzes.
    if (refused > 0)
        log.info("haptics: no vibrator opened under " + root.string() + ": " + std::to_string(refused) +
                 " of " + std::to_string(devices.size()) + " input devices could not be opened (" +
                 firstRefusal + "); a game controller that can rumble still vibrates");
    else
        log.info("haptics: no vibrator under " + root.string() +
                 "; a game controller that can rumble still vibrates");
    return nullptr;
}

void FirstAvailableHaptics::vibrate(float strength, float seconds) {
    for (auto& h : chain_)
        if (h->available()) {
            // The first available vibrator may have changed since the last call; the old one is
            // silenced, or both could run at once.
            if (running_ && running_ != h.get()) running_->stop();
            h->vibrate(strength, seconds);
            running_ = h.get();
            return;
        }
}

void FirstAvailableHaptics::stop() {
    if (running_) running_->stop();
    running_ = nullptr;
}

bool FirstAvailableHaptics::available() const {
    return std::any_of(chain_.begin(), chain_.end(), [](const auto& h) { return h->available(); });
}

}  // namespace devices
