// Fuzz target: the consent component reading the stored purpose string after the form was
// answered. Whatever the string, the component never reads past its end, takes at most eleven
// purposes, hands off '1' only for purposes 1-4, 7, 9 and 10 all given, hands off '0' (and logs
// an error) for a string that is not made of '0' and '1', and hands off nothing for no string.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/UmpManager.h"
#include "analytics/FirebaseManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "game/Game.h"
#include "platform/Analytics.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"

namespace {

struct Stored : platform::Preferences {
    std::optional<std::string> value;
    std::optional<std::string> readString(const std::string&) override { return value; }
};

struct Forwarded : platform::Analytics {
    int calls = 0;
    ConsentStatus last = ConsentStatus::Denied;
    void logEvent(const std::string&, const Params&) override {}
    void setConsent(const ConsentMap& c) override {
        ++calls;
        last = c.at(ConsentType::AnalyticsStorage);
    }
};

// The first scene's consent and analytics components over the two recorders, made once.
struct World {
    engine::Registry registry;
    engine::MemorySettingsStore store;
    engine::FixedDevice device;
    engine::Engine engine{registry, store, device};
    Stored* stored;
    Forwarded* forwarded;
    game::UmpManager* ump;
    int errors = 0;
    World() {
        engine::registerMediaComponents(registry);
        game::registerGameComponents(registry);
        engine.log().setStderr(false);
        engine.log().addSink([this](engine::LogLevel level, const std::string&) {
            errors += level == engine::LogLevel::Error;
        });
        stored = &platform::attach<platform::Preferences>(engine, std::make_unique<Stored>());
        forwarded = &platform::attach<platform::Analytics>(engine, std::make_unique<Forwarded>());
        engine.createObject("Firebase").addComponent<game::FirebaseManager>();
        ump = &engine.createObject("Consent").addComponent<game::UmpManager>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* w = new World;  // never destroyed: the components stay for every input
    const std::string text(reinterpret_cast<const char*>(data), size);
    w->stored->value = size == 1 && data[0] == 0xff ? std::nullopt : std::optional<std::string>(text);
    const int callsBefore = w->forwarded->calls, errorsBefore = w->errors;
    w->ump->OnDismissForm(std::nullopt);
    const bool none = !w->stored->value || text.empty();
    if (none) {
        if (w->forwarded->calls != callsBefore) __builtin_trap();
        return 0;
    }
    if (w->forwarded->calls != callsBefore + 1) __builtin_trap();
    const bool clean = text.find_first_not_of("01") == std::string::npos;
    const std::string p = w->ump->purposes();
    if (p.size() != 11) __builtin_trap();
    for (size_t i = 0; i < 11; ++i) {
        const char want = clean && i < text.size() ? text[i] : '0';
        if (p[i] != want) __builtin_trap();
    }
    const bool all =
        p[0] == '1' && p[1] == '1' && p[2] == '1' && p[3] == '1' && p[6] == '1' && p[8] == '1' && p[9] == '1';
    if (w->ump->decision() != (all ? "1" : "0")) __builtin_trap();
    using S = platform::Analytics::ConsentStatus;
    if (w->forwarded->last != (all ? S::Granted : S::Denied)) __builtin_trap();
    if (!clean && w->errors != errorsBefore + 1) __builtin_trap();
    return 0;
}
