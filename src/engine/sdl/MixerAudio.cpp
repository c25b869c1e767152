// MixerAudio: sound sources on SDL_mixer. Each source owns one channel for its own clip; its
// one-shots borrow free channels that stay tracked per source, so stop, pause, volume and mute
// reach them too. Clips load once by asset name and stay cached.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdl/Sdl.h"

namespace engine::sdl {

namespace {

// SDL_mixer marks a channel paused by storing SDL_GetTicks() in it, and reads a stored 0 as "not
// paused": a pause made while the tick count reads 0 (the first millisecond after SDL starts, or
// the millisecond the 32-bit count wraps) is silently lost. Waiting that millisecond out before
// each pause makes pausing reliable whenever it happens.
void waitForNonZeroTicks() {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
}

// The mixer knows channels only by number, so two tables record who uses them: channels_ leads
// from a channel number to its source, voices_ from a source to its channels. A change to one must
// be matched in the other. Sources are keyed by address, so forget() has to run before an address
// is reused, or the newcomer would inherit the old volume, mute and channels.
class MixerAudio : public AudioBackend {
public:
    MixerAudio(const Assets& assets, Log& log) : assets_(assets), log_(log) { grow(16); }
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void command(const AudioSource& source, Op op, const AudioClip& clip) override;
    void setVolume(const AudioSource& source, float volume) override;
    bool isPlaying(const AudioSource& source) const override;
    void forget(const AudioSource& source) override;
    void oneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void holdOutput(bool held) override;

private:
    struct Voices {
        int channel = -1;  // the source's own clip
        struct OneShot {
            int channel;
            float scale;  // times the source's volume
        };
        std::vector<OneShot> oneShots;
        float volume = 1.0f;
        bool muted = false;
        bool paused = false;
    };
    struct Channel {
        // Null marks a free channel. A main channel stays owned even while silent, until forget();
        // a one-shot's can be taken again once it has finished.
        const AudioSource* owner = nullptr;
        bool main = false;
    };

    Voices& voicesOf(const AudioSource& source);
    Mix_Chunk* chunk(const AudioClip& clip);
    int takeChannel(const AudioSource& source, bool main);
    void grow(int count);
    void dropFinishedOneShots(Voices& v);
    void applyVolume(const Voices& v) const;
    void play(const AudioSource& source, Voices& v, const AudioClip& clip);
    template <class Fn>
    void eachChannel(const Voices& v, Fn fn) const {
        if (v.channel >= 0) fn(v.channel);
        for (const auto& o : v.oneShots) fn(o.channel);
    }

    const Assets& assets_;
    Log& log_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: could not load (logged)
    std::unordered_map<const AudioSource*, Voices> voices_;
    std::vector<Channel> channels_;
    // Kept apart from each source's paused flag, so a hold doesn't overwrite what the source was
    // told.
    bool held_ = false;
};

void MixerAudio::holdOutput(bool held) {
    if (held == held_) return;
    held_ = held;
    if (held) waitForNonZeroTicks();
    // A source paused by its own command is skipped both ways, so releasing the hold leaves it
    // paused.
    for (auto& [source, v] : voices_)
        if (!v.paused) eachChannel(v, [held](int c) { held ? Mix_Pause(c) : Mix_Resume(c); });
}

MixerAudio::~MixerAudio() {
    // Playback stops before the chunks it reads are freed, and the chunks go while the mixer is
    // still open. The last call gives back the subsystem makeMixerAudio() started.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::grow(int count) {
    // Index i here is mixer channel i, so both sizes change together. The resize may move the
    // entries: a Channel reference taken before it is no longer valid.
    channels_.resize(static_cast<size_t>(count));
    Mix_AllocateChannels(count);
}

MixerAudio::Voices& MixerAudio::voicesOf(const AudioSource& source) {
    // The first use of a source copies its volume and mute; later changes arrive through
    // setVolume() and the mute commands. References into an unordered_map survive later
    // insertions, so callers may hold on to the result.
    auto [it, fresh] = voices_.try_emplace(&source);
    if (fresh) {
        it->second.volume = source.volume;
        it->second.muted = source.mute();
    }
    return it->second;
}

Mix_Chunk* MixerAudio::chunk(const AudioClip& clip) {
    if (!clip.valid()) return nullptr;
    // A hit can be nullptr: a clip that failed once is neither loaded nor logged again.
    if (auto it = chunks_.find(clip.name); it != chunks_.end()) return it->second;
    Mix_Chunk* loaded = nullptr;
    if (auto file = assets_.audioClipFile(clip.name)) loaded = Mix_LoadWAV(file->string().c_str());
    if (!loaded) log_.warning("sound '" + clip.name + "': cannot load (" + Mix_GetError() + "); not played");
    chunks_[clip.name] = loaded;
    return loaded;
}

// A free channel (never one that another source owns, nor a one-shot still sounding).
int MixerAudio::takeChannel(const AudioSource& source, bool main) {
    for (size_t i = 0;; ++i) {
        // Every channel is taken, so the table doubles and i becomes the first new one: with 16 in
        // use, i = 16 grows it to 32 and channel 16 is handed out. This is why the loop needs no
        // end condition.
        if (i == channels_.size()) grow(static_cast<int>(channels_.size() * 2));
        Channel& c = channels_[i];
        const bool finishedOneShot = c.owner && !c.main && !Mix_Playing(static_cast<int>(i));
        if (c.owner && !finishedOneShot) continue;
        // The old owner must lose its entry before the channel changes hands, or its next stop or
        // volume change would reach the new sound.
        if (auto owner = voices_.find(c.owner); finishedOneShot && owner != voices_.end())
            std::erase_if(owner->second.oneShots,
                          [i](const auto& o) { return o.channel == static_cast<int>(i); });
        c = {&source, main};
        return static_cast<int>(i);
    }
}

void MixerAudio::dropFinishedOneShots(Voices& v) {
    // Frees the channel in the same pass that removes the list entry, keeping both tables in step.
    std::erase_if(v.oneShots, [this](const auto& o) {
        if (Mix_Playing(o.channel)) return false;
        channels_[static_cast<size_t>(o.channel)] = {};
        return true;
    });
}

void MixerAudio::applyVolume(const Voices& v) const {
    auto level = [&v](float scale) {
        // Clamped after scaling, so a scale above 1 can lift a quiet source but not pass full
        // level: volume 0.5 with scale 0.5 gives 32 of 128, with scale 3 it gives 128.
        const float gain = v.muted ? 0.0f : std::clamp(v.volume * scale, 0.0f, 1.0f);
        return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
    };
    if (v.channel >= 0) Mix_Volume(v.channel, level(1.0f));
    for (const auto& o : v.oneShots) Mix_Volume(o.channel, level(o.scale));
}

void MixerAudio::play(const AudioSource& source, Voices& v, const AudioClip& clip) {
    Mix_Chunk* c = chunk(clip);
    // Taken at the first play and kept for later ones, even if the clip did not load.
    if (v.channel < 0) v.channel = takeChannel(source, true);
    // Playing a paused source also resumes its one-shots. If the same clip is still on the main
    // channel it carries on from where it stopped; otherwise the new clip starts below.
    if (v.paused) {
        v.paused = false;
        eachChannel(v, [](int ch) { Mix_Resume(ch); });
        if (c && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == c) return;
    }
    // Comes before the null check, so asking for a clip that cannot load still silences the
    // previous one.
    Mix_HaltChannel(v.channel);
    if (!c) return;
    // The level is set before the sound starts, so its first samples don't play at the volume the
    // channel had before.
    applyVolume(v);
    Mix_PlayChannel(v.channel, c, source.loop ? -1 : 0);
}

void MixerAudio::oneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    Voices& v = voicesOf(source);
    // Clearing finished entries here keeps the list from growing with each shot fired.
    dropFinishedOneShots(v);
    const int channel = takeChannel(source, false);
    // Listed before applyVolume(), which then sets the new channel's level along with the others.
    v.oneShots.push_back({channel, volumeScale});
    applyVolume(v);
    Mix_PlayChannel(channel, c, 0);
}

void MixerAudio::command(const AudioSource& source, Op op, const AudioClip& clip) {
    Voices& v = voicesOf(source);
    switch (op) {
        case Op::Play:
            play(source, v, clip);
            break;
        case Op::OneShot:
            oneShot(source, clip, 1.0f);
            break;
        case Op::Stop:
            v.paused = false;
            eachChannel(v, [](int c) { Mix_HaltChannel(c); });
            // Halted channels no longer count as playing, so this releases the one-shots just
            // stopped. The main channel stays reserved for the source.
            dropFinishedOneShots(v);
            break;
        case Op::Pause:
            v.paused = true;
            waitForNonZeroTicks();
            eachChannel(v, [](int c) { Mix_Pause(c); });
            break;
        case Op::Mute:
        case Op::Unmute:
            v.muted = op == Op::Mute;
            applyVolume(v);
            break;
    }
}

void MixerAudio::setVolume(const AudioSource& source, float volume) {
    Voices& v = voicesOf(source);
    v.volume = volume;
    applyVolume(v);
}

bool MixerAudio::isPlaying(const AudioSource& source) const {
    auto it = voices_.find(&source);
    if (it == voices_.end() || it->second.channel < 0) return false;
    const int c = it->second.channel;
    // Looks at the main channel alone; one-shots don't count. A clip silenced only by holdOutput()
    // still counts as playing, one paused by its own command does not.
    return Mix_Playing(c) && (!Mix_Paused(c) || (held_ && !it->second.paused));
}

void MixerAudio::forget(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    // The entry is the only list of the source's channels, so they are halted and freed before it
    // is erased.
    eachChannel(it->second, [this](int c) {
        Mix_HaltChannel(c);
        channels_[static_cast<size_t>(c)] = {};
    });
    voices_.erase(it);
}

}  // namespace

// Returns nullptr when either step fails, with the subsystem given back if it had started. On
// success the returned object's destructor closes both.
std::unique_ptr<AudioBackend> makeMixerAudio(const Assets& assets, Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning(std::string("sound: no audio driver (") + SDL_GetError() + "); running silent");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.warning(std::string("sound: cannot open the audio device (") + Mix_GetError() +
                    "); running silent (set SDL_AUDIODRIVER=dummy where there is no sound card)");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudio>(assets, log);
}

}  // namespace engine::sdl
