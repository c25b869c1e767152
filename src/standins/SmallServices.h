// Stand-ins of the smaller services: the app's default preferences as the primary ad network
// offers them (`primary read_string`), game analytics (`gameanalytics init`) and attribution
// (`attribution track`, whose records go to the local store).
#pragma once

#include <memory>

#include "platform/Attribution.h"
#include "platform/GameAnalytics.h"
#include "platform/Preferences.h"
#include "standins/Standin.h"

namespace standins {

class LocalRecords;

// Reads the strings of the settings store. Not a steerable service of its own: its event is
// the primary network's, whose stand-in it must not shadow.
class PreferencesStandin : public platform::Preferences {
public:
    explicit PreferencesStandin(engine::Engine& engine) : engine_(engine) {}
    std::optional<std::string> readString(const std::string& key) override;

private:
    engine::Engine& engine_;
};

class GameAnalyticsStandin : public platform::GameAnalytics, public Standin {
public:
    explicit GameAnalyticsStandin(engine::Engine& engine) : Standin(engine, "gameanalytics") {}
    bool initialize() override;
    static ServiceSpec spec();
};

class AttributionStandin : public platform::Attribution, public Standin {
public:
    // `records` may be null (nothing kept); it must outlive the stand-in.
    AttributionStandin(engine::Engine& engine, std::shared_ptr<LocalRecords> records)
        : Standin(engine, "attribution"), records_(std::move(records)) {}
    void track(const AdRevenue& record) override;
    static ServiceSpec spec();

private:
    std::shared_ptr<LocalRecords> records_;
};

}  // namespace standins
