// The stand-in for the mediation network (`sdk mediation ...`): one interstitial and one
// rewarded video held per ad unit, a banner and an MREC that start loading when created and
// reload every refresh period (30 s unless steered), full-screen ads that take the focus while
// up, and revenue events when a scenario (or, in a window, the ad) says so.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/MediationAds.h"
#include "standins/AdNetwork.h"

namespace standins {

class MediationStandin : public platform::MediationAds, public AdNetwork {
public:
    explicit MediationStandin(engine::Engine& engine);
    ~MediationStandin() override;

    void setSdkKey(const std::string& key) override;
    void initialize(std::function<void()> done) override;
    void subscribe(Format format, Events events) override;
    void setMuted(bool muted) override;
    void load(Format format, const std::string& unit) override;
    bool isReady(Format format, const std::string& unit) override;
    void show(Format format, const std::string& unit) override;
    void create(Format format, const std::string& unit, platform::AdAnchor anchor) override;
    void setBackground(Format format, const std::string& unit, Rgba color) override;
    void hide(Format format, const std::string& unit) override;

    // --- the user's part and the network's own events; each throws engine::Error when there is
    // no such ad
    void userClose(Format format);
    void userReward();
    void userClick(Format format);
    void pay(Format format, double revenue, const std::optional<std::string>& network,
             const std::optional<std::string>& adFormat, const std::optional<std::string>& unit);
    // From now on the banner and MREC reload every `period` after their previous answer (zero:
    // never); a reload already due by the new period comes at once.
    void setRefresh(Duration period);
    void user(const UserAction& act);

    static ServiceSpec spec();
    size_t footprint() const;

private:
    // A full-screen ad of one unit: at most one held, shown once.
    struct FullAd {
        bool loading = false, loaded = false;
        OnScreen screen;
        int creative = 0;
        // An ad of this unit that loaded while the previous one was on screen: ready once that
        // one is closed.
        bool waiting = false;
        int waitingCreative = 0;
        int generation = 0;  // loads of this unit, so a late answer of an older load is known
    };
    // The banner or the MREC of one unit.
    struct View {
        platform::AdAnchor anchor = platform::AdAnchor::BottomCenter;
        bool visible = false, loaded = false;
        bool paid = false;  // its latest ad has paid for being seen (when the stand-in pays by itself)
        int creative = 0;
        int key = 0;            // its number on the screen
        int timer = 0;          // the armed reload's number: a reload whose number is old does nothing
        bool answered = false;  // its latest load has answered, at this frame and time
        int64_t answeredFrame = 0;
        double answeredAt = 0;
        bool everLoaded = false;
    };

    std::map<Format, std::vector<Events>> listeners_;
    std::map<std::pair<Format, std::string>, FullAd> ads_;
    std::map<std::pair<Format, std::string>, View> views_;
    bool muted_ = false;
    int nextCreative_ = 0;
    int nextKey_ = 1000;  // screen numbers, apart from the full-screen ads'
    Duration refresh_ = Duration::seconds(30);

    template <class Fn>
    void notify(Format format, Fn fn);
    void loadView(Format format, const std::string& unit);
    void viewAnswered(Format format, const std::string& unit);
    void armRefresh(Format format, const std::string& unit);
    void redraw(Format format, const std::string& unit);
    void clickSoon(Format format, const std::string& unit);
    void payFor(Format format, const ImpressionData& data);
    void payImpression(Format format, const std::string& unit);
    int screenKey(Format format, const std::string& unit);
    std::map<std::string, int> screenKeys_;
    std::map<int, std::pair<Format, std::string>> byKey_;  // a full-screen ad's format and unit

    OnScreen* onScreenState(int key) override;
    Fields fullScreenFields(int key) const override;
    void tellClosed(int key) override;
    void tellReward(int key) override;
    void tellClicked(int key) override;
};

}  // namespace standins
