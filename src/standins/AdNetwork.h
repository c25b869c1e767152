// What both ad networks' stand-ins do alike, written once: a full-screen ad's life on screen
// (it comes up and the app loses the focus, it earns its reward, it is closed and the focus comes
// back), a tapped banner's landing page, the house prices an impression pays when the network
// pays by itself (once per banner ad, when it is first seen), and the `user` line. Each network
// keeps its own calls, its own bookkeeping of ads and views and its own event names and fields.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "standins/AdScreens.h"
#include "standins/Standin.h"

namespace standins {

// The kinds of ad, as the house prices know them.
enum class AdKind { Banner, Mrec, Interstitial, Rewarded, AppOpen };

// What one impression of a kind pays when a network pays by itself, in micros of USD, and the
// same in USD.
int64_t houseMicros(AdKind kind);
double houseDollars(AdKind kind);

// A `user` line: what the user does to an ad of the format named.
struct UserAction {
    enum class What { Close, Reward, Click } what = What::Close;
    std::string format;  // "rewarded" for a reward
};

// The flags of one full-screen ad's life on screen.
struct OnScreen {
    bool up = false;        // on screen
    bool closing = false;   // its close is on its way
    bool rewarded = false;  // it has earned its reward
};

class AdNetwork : public Standin {
public:
    // In a window nobody steers the paid events: each impression (a full-screen ad coming up, a
    // banner's ad first seen) then pays a small house value of its own, as a real network does.
    void setPaysImpressions(bool pays) { paysImpressions_ = pays; }

    // `user close|reward|click FORMAT`: `fullScreen` and `banners` are the network's format words.
    template <class S>
    static LineSpec userLine(std::vector<std::string> fullScreen, std::vector<std::string> banners);

protected:
    // The events the network names its own way.
    struct EventNames {
        std::string closed;   // a full-screen ad left the screen
        std::string clicked;  // a banner was tapped
    };
    AdNetwork(engine::Engine& engine, std::string name, EventNames names);

    AdScreens screens_;
    bool paysImpressions_ = false;

    // --- what each network tells the core about its full-screen ads (by their screen key)
    virtual OnScreen* onScreenState(int key) = 0;  // nullptr when there is no such ad
    virtual Fields fullScreenFields(int key) const = 0;
    virtual Fields rewardFields(int key) const { return fullScreenFields(key); }
    virtual void tellClosed(int key) = 0;   // the ad has left the screen
    virtual void tellReward(int key) = 0;   // it has earned its reward
    virtual void tellClicked(int key) = 0;  // its call to action was tapped (a window's pointer)

    // `init`: answered `init_done` after the delay; a failed one never reports completion, and
    // the network stays silent this run.
    void initializeNetwork(std::function<void()> done);
    // Why a `show` steered to fail fails: its CODE (`not_ready` when the line names none) and
    // its MESSAGE (the code when none is given); nothing when it was not steered to fail.
    struct Refusal {
        std::string code, message;
    };
    static std::optional<Refusal> steeredRefusal(const Call& c);

    // The answer of a show that comes up: the app loses the focus at the very start of the frame
    // that handles it (its focus step then tells the game).
    Callback opening(std::string op, Fields fields, std::function<void()> handler);
    // Puts the ad on screen; its close button closes it. A rewarded video plays out by itself in
    // a window; headless, a scenario's `user reward` line decides.
    void putUp(int key, const HouseAd& ad, FullScreenLook look);
    // The user closes it (its button, or a `user close` line): once, however often asked; the
    // focus comes back at the start of the frame that handles the close.
    void closeSoon(int key);
    void rewardSoon(int key);
    // Its call to action is tapped (the window's pointer, or a `user click` line naming its
    // format): `clicked`, then the house ad's page over it.
    void tapCallToAction(int key, const HouseAd& ad);
    // A tapped banner opens its landing page (the focus goes to it). `creative` is read when the
    // tap is handled, so a refresh in between shows the ad then on the banner.
    void clickSoon(Fields fields, std::function<int()> creative, std::function<void()> tell);
    // Whether a banner's ad pays now: when the network pays by itself, the first time it is seen.
    bool paysFirstSight(bool& paid, bool seen) const;
    // A `paid` event (a `paid` line, or the network paying by itself), handled in the next frame.
    void paySoon(Fields fields, std::function<void()> tell);

private:
    EventNames names_;
    static UserAction readUserAction(LineArgs& a, const std::vector<std::string>& fullScreen,
                                     const std::vector<std::string>& banners);
};

template <class S>
LineSpec AdNetwork::userLine(std::vector<std::string> fullScreen, std::vector<std::string> banners) {
    return LineSpec::of<S>("user", "user close|reward|click FORMAT",
                           [fullScreen, banners](LineArgs& a) -> std::function<void(S&)> {
                               UserAction act = readUserAction(a, fullScreen, banners);
                               return [act](S& s) { s.user(act); };
                           });
}

}  // namespace standins
