// The game paused as a phone pauses an app that something else covers (a full-screen ad): while
// paused no component callback runs but the focus ones, no routine or scheduled call waits, game
// time stands still and the sound output is held; frames, the main-thread queue (the outside
// services' answers), scenario lines and drawing go on. It lives in an engine slot, so an engine
// nobody pauses carries nothing.
//
// Several holders may pause at once (two ad networks' screens); the game runs again when the
// last lets go. A change takes effect at once, also in the middle of a frame: the frame's
// remaining steps see it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class Pause {
public:
    // The pause of `engine` (made on first use).
    static Pause& of(Engine& engine);
    // Whether `engine` is paused now (false when nothing ever paused it).
    static bool on(const Engine& engine);

    // `holder` pauses the game for `why` (a no-op when it already does).
    void hold(const void* holder, std::string why);
    // `holder` lets go (a no-op when it does not hold).
    void release(const void* holder);
    bool paused() const { return !holders_.empty(); }

    // Told every time the game pauses or runs again, with the reason of the holder that made it.
    using Listener = std::function<void(bool paused, const std::string& why)>;
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

private:
    struct Holder {
        const void* key;
        std::string why;
    };
    std::vector<Holder> holders_;
    std::vector<Listener> listeners_;
    void tell(bool paused, const std::string& why);
};

}  // namespace engine
