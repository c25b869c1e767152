/*
 * open() brings up the audio subsystem and the device, then sizes the ring to the granted rate.
 * From then on SDL's audio thread pushes samples in while drain() takes them out oldest first,
 * both under one mutex. The device id doubles as the open flag. close() undoes whatever open() got
 * done, so the failure paths and the destructor share it.
 */
#include "engine/sdl/MicCapture.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>

namespace engine::sdl {

struct MicCapture::Impl {
    SDL_AudioDeviceID device = 0;
    int rate = kRate;
    // Set when open() had to start the audio subsystem itself, so close() gives back just what
    // this object took.
    bool startedSubsystem = false;
    std::mutex mutex;
    std::vector<float> ring = std::vector<float>(kRate / 2);
    // The oldest sample sits at head and count samples follow it, wrapping at the end; count stays
    // within ring.size().
    size_t head = 0, count = 0;

    static void callback(void* self, Uint8* stream, int len) {
        auto* impl = static_cast<Impl*>(self);
        const auto* samples = reinterpret_cast<const float*>(stream);
        const size_t n = static_cast<size_t>(len) / sizeof(float);
        std::lock_guard lock(impl->mutex);
        for (size_t i = 0; i < n; ++i) {
            // In a full ring this slot is head itself, so the newest sample replaces the oldest:
            // with size 8000, head 10 and count 8000, the write lands on 10 and head moves to 11.
            impl->ring[(impl->head + impl->count) % impl->ring.size()] = samples[i];
            if (impl->count < impl->ring.size())
                ++impl->count;
            else
                impl->head = (impl->head + 1) % impl->ring.size();
        }
    }
};

MicCapture::MicCapture() : impl_(std::make_unique<Impl>()) {}

MicCapture::~MicCapture() {
    close();
}

bool MicCapture::open(std::string& error) {
    if (impl_->device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        impl_->startedSubsystem = true;
    }
    // -1 is "cannot list them", which some servers answer while the default device still opens.
    if (SDL_GetNumAudioDevices(1) == 0) {
        error = "no recording device";
        close();
        return false;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    // Only the frequency may differ from the request; SDL converts the rest, so the callback can
    // count on mono floats. The device opens paused, which leaves time to resize the ring.
    impl_->device = SDL_OpenAudioDevice(nullptr, 1, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!impl_->device) {
        error = SDL_GetError();  // a refused permission ends here on a phone
        close();
        return false;
    }
    impl_->rate = got.freq;
    {
        std::lock_guard lock(impl_->mutex);
        // Half a second at the granted rate: 48000 Hz gives 24000 samples.
        impl_->ring.assign(static_cast<size_t>(std::max(8000, got.freq / 2)), 0.0f);
        impl_->head = impl_->count = 0;
    }
    SDL_PauseAudioDevice(impl_->device, 0);
    return true;
}

void MicCapture::close() {
    if (impl_->device) {
        SDL_CloseAudioDevice(impl_->device);  // waits for the callback: nothing runs after this
        impl_->device = 0;
    }
    if (impl_->startedSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        impl_->startedSubsystem = false;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->head = impl_->count = 0;
}

bool MicCapture::isOpen() const {
    return impl_->device != 0;
}

int MicCapture::rate() const {
    return impl_->rate;
}

void MicCapture::drain(std::vector<float>& out) {
    out.clear();
    std::lock_guard lock(impl_->mutex);
    out.reserve(impl_->count);
    for (size_t i = 0; i < impl_->count; ++i)
        out.push_back(impl_->ring[(impl_->head + i) % impl_->ring.size()]);
    impl_->head = impl_->count = 0;
}

}  // namespace engine::sdl
