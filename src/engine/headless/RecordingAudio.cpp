// The recording sound backend.
#include "engine/headless/RecordingAudio.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Two backends share one trace format here. traceSound writes the event. TracedAudio then hands
// the command to a real device, while RecordingAudio makes no sound and updates a Voice per
// source. isPlaying later works out from that Voice, the clip's length and the clock whether the
// sound would still be heard. Lengths come from the WAV header on first use, and pauses and holds
// move a voice's start time forward, so elapsed time counts only audible time.
const char* opName(AudioBackend::Op op) {
    switch (op) {
        case AudioBackend::Op::Play:
            return "play";
        case AudioBackend::Op::Stop:
            return "stop";
        case AudioBackend::Op::Pause:
            return "pause";
        case AudioBackend::Op::OneShot:
            return "oneshot";
        case AudioBackend::Op::Mute:
            return "mute";
        case AudioBackend::Op::Unmute:
            return "unmute";
    }
    return "play";
}

// Widening each byte to uint32_t before shifting keeps a top byte of 128 or more out of a signed
// int's sign bit.
uint32_t le32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Seconds of sound in a RIFF/WAVE file: the data chunk's size over the byte rate; -1 if unreadable.
double wavLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0) return -1;
    uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            byteRate = le32(fmt + 8);
            // Sixteen bytes are already consumed, and RIFF pads odd chunks to even length: a size
            // of 18 skips 2 more, and 17 skips 1 plus the pad byte.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // 88200 bytes at 44100 bytes per second give 2 s. A data chunk met before any fmt
            // chunk leaves the rate 0 and yields -1.
            return byteRate > 0 ? static_cast<double>(size) / byteRate : -1;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return -1;
}

}  // namespace

RecordingAudio::RecordingAudio(Trace& trace, const Assets& assets, std::function<double()> now)
    : trace_(trace), assets_(assets), now_(std::move(now)) {}

double RecordingAudio::clipLength(const AudioClip& clip) {
    auto it = lengths_.find(clip.name);
    if (it != lengths_.end()) return it->second;
    auto file = assets_.audioClipFile(clip.name);
    double length = file ? wavLength(*file) : -1;
    // A failed lookup is cached too, as -1, so each clip name is resolved once.
    lengths_[clip.name] = length;
    return length;
}

void traceSound(Trace& trace, const AudioSource& source, AudioBackend::Op op, const AudioClip& clip) {
    std::string path = source.hasObject() ? source.gameObject().path() : "";
    trace.write(
        "sound",
        {{"op", opName(op)}, {"source", path}, {"clip", clip.valid() ? Trace::Fields(clip.name) : nullptr}});
}

void TracedAudio::command(const AudioSource& source, Op op, const AudioClip& clip) {
    traceSound(trace_, source, op, clip);
    device_->command(source, op, clip);
}

void TracedAudio::oneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
    traceSound(trace_, source, Op::OneShot, clip);
    device_->oneShot(source, clip, volumeScale);
}

void RecordingAudio::command(const AudioSource& source, Op op, const AudioClip& clip) {
    traceSound(trace_, source, op, clip);
    Voice& v = voices_[&source];
    const double now = this->now();
    switch (op) {
        case Op::Play:
            if (v.paused && v.playing) {
                // Started at 10, paused at 13, resumed at 20: the start becomes 17, so 3 s still
                // count as played.
                v.startedAt += now - v.pausedAt;
            } else {
                v.startedAt = now;
                v.length = clip.valid() ? clipLength(clip) : 0;
            }
            v.playing = clip.valid();
            v.paused = false;
            v.loop = source.loop;
            break;
        case Op::Stop:
            v = Voice{};
            break;
        case Op::Pause:
            // A repeated Pause must keep the first time, or the resume would shift too little.
            if (!v.paused) v.pausedAt = now;
            v.paused = true;
            break;
        default:
            break;
    }
}

bool RecordingAudio::isPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    if (!v.playing || v.paused) return false;
    if (v.loop || source.loop || v.length < 0) return true;
    return now() - v.startedAt < v.length;
}

void RecordingAudio::holdOutput(bool held) {
    if (held == held_) return;
    if (held) {
        heldAt_ = now_();
    } else {
        // Uses the raw clock, since now() stays at heldAt_ until held_ changes below.
        const double heldFor = now_() - heldAt_;
        // Paused voices are skipped because their resume already adds the whole gap since
        // pausedAt, hold included; shifting here would count it twice.
        for (auto& [source, v] : voices_)
            if (!v.paused) v.startedAt += heldFor;
    }
    held_ = held;
}

}  // namespace engine
