// The game-analytics service: started once; after that it gathers what it collects by itself.
#pragma once

namespace platform {

class GameAnalytics {
public:
    class None;
    using Default = None;

    virtual ~GameAnalytics() = default;
    // Starts the service with its own configuration; false when it refused. May raise.
    virtual bool initialize() = 0;
};

class GameAnalytics::None : public GameAnalytics {
public:
    bool initialize() override { return true; }
};

}  // namespace platform
