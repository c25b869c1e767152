// The house ads and how they are drawn. Sizes follow the screen's width, so an ad reads the same
// on a small phone and in a tall window.
#include "standins/AdArt.h"

#include <algorithm>
#include <array>

namespace standins {

using engine::Color;
using engine::OverlayPanel;
using engine::Rect;
using engine::TextAlign;
using engine::Vec2;

namespace {

// The entries have static storage, so a reference from houseAd() stays valid for the whole run;
// AdScreens relies on that when it keeps a pointer to the ad it shows. Their order here is the
// rotation order.
constexpr std::array<HouseAd, 6> kHouseAds = {{
    {"cigar lounge", "tile_cigar", "The Cigar Lounge", "Eight bands, one slow evening.", "Light one up"},
    {"pipe corner", "tile_pipe", "Pipe Corner", "Briar, meerschaum or corncob: pack your bowl.",
     "Pack a pipe"},
    {"vape bar", "tile_vape", "Cloud Bar", "Four devices, endless clouds. No batteries to buy.",
     "Try a vape"},
    {"roll your own", "tile_roll", "Roll Your Own", "Paper, tobacco, a lick and a shake to light it.",
     "Start rolling"},
    {"gadget drawer", "tile_gadgets", "The Gadget Drawer", "Lighters that click, tasers that crackle.",
     "Open the drawer"},
    {"cigarette break", "tile_cigarette", "A Quick Break", "Six brands on the shelf. Pick your pack.",
     "Take a break"},
}};

const Color kCard{0.13f, 0.086f, 0.059f, 0.98f};   // #21160f
const Color kCardDeep{0.078f, 0.055f, 0.047f, 1};  // #140e0c
const Color kAmber{1.0f, 0.702f, 0.278f, 1};       // #ffb347
const Color kEmber{1.0f, 0.478f, 0.102f, 1};       // #ff7a1a
const Color kCream{0.984f, 0.953f, 0.894f, 1};     // #fbf3e4
const Color kDim{0, 0, 0, 0.72f};
// Fully transparent, for tap targets laid over artwork that is already drawn.
const Color kClear{0, 0, 0, 0};

// A rectangle with a thin border: the border drawn as a slightly larger rectangle behind it.
void framed(OverlayPanel& p, Rect r, Color fill, Color border, float width) {
    // The border comes first so that the fill covers its middle. It grows outwards and leaves r as
    // the filled area: with x = 10 and a width of 2 it starts at 8.
    p.rect({r.x - width, r.y - width, r.w + 2 * width, r.h + 2 * width}, border);
    p.rect(r, fill);
}

// The "Ad" tag every ad carries, its bottom-left corner at (x, y).
void adBadge(OverlayPanel& p, float x, float y, float h) {
    // A badge 60 high is 96 wide. On the full-screen card it starts at 24 units and ends at 120,
    // which leaves room for the "sound off" note at 150.
    const float w = h * 1.6f;
    p.rect({x, y, w, h}, kAmber);
    p.text({x, y, w, h}, "Ad", h * 0.7f, kCardDeep, true);
}

Rect place(Vec2 screen, float w, float h, int column, int row) {
    // column 0 left, 1 centre, 2 right; row 0 bottom, 1 middle, 2 top.
    const float x = column == 0 ? 0 : column == 1 ? (screen.x - w) / 2 : screen.x - w;
    // The origin is bottom-left, so row 0 is y = 0 and the top row has to subtract the ad's own
    // height.
    const float y = row == 0 ? 0 : row == 1 ? (screen.y - h) / 2 : screen.y - h;
    return {x, y, w, h};
}

Vec2 bannerSize(Vec2 screen, bool mrec) {
    // The formats' shapes: 320 x 50 and 300 x 250, scaled to the screen's width.
    const float ratio = mrec ? 250.0f / 300.0f : 50.0f / 320.0f;
    float w = screen.x * (mrec ? 0.83f : 0.75f);
    // A strip in a wide window would grow as tall as a toolbar: it stays a tenth of the height;
    // a medium rectangle at most two fifths of it, so a landscape window keeps room for the scene.
    w = std::min(w, screen.y * (mrec ? 0.4f : 0.1f) / ratio);
    return {w, w * ratio};
}

}  // namespace

const HouseAd& houseAd(int n) {
    const int count = houseAdCount();
    // The remainder of a negative number is negative in C++, so the count is added before a second
    // remainder. With six ads, -1 gives 5, 6 gives 0 and 7 gives 1, so callers can count up or
    // down without bounds.
    return kHouseAds[static_cast<size_t>(((n % count) + count) % count)];
}

int houseAdCount() {
    return static_cast<int>(kHouseAds.size());
}

Rect bannerRect(Vec2 screen, bool mrec, platform::AdPosition position) {
    using P = platform::AdPosition;
    const Vec2 s = bannerSize(screen, mrec);
    switch (position) {
        case P::Top:
            return place(screen, s.x, s.y, 1, 2);
        case P::Bottom:
            return place(screen, s.x, s.y, 1, 0);
        case P::TopLeft:
            return place(screen, s.x, s.y, 0, 2);
        case P::TopRight:
            return place(screen, s.x, s.y, 2, 2);
        case P::BottomLeft:
            return place(screen, s.x, s.y, 0, 0);
        case P::BottomRight:
            return place(screen, s.x, s.y, 2, 0);
        case P::Center:
            return place(screen, s.x, s.y, 1, 1);
    }
    // Reached only by a value outside the listed enumerators; such an ad goes to the bottom
    // centre.
    return place(screen, s.x, s.y, 1, 0);
}

// The same placement for the other enum, which also has the middle of the left and right edges
// (row 1, columns 0 and 2).
Rect bannerRect(Vec2 screen, bool mrec, platform::AdAnchor anchor) {
    using A = platform::AdAnchor;
    const Vec2 s = bannerSize(screen, mrec);
    switch (anchor) {
        case A::TopLeft:
            return place(screen, s.x, s.y, 0, 2);
        case A::TopCenter:
            return place(screen, s.x, s.y, 1, 2);
        case A::TopRight:
            return place(screen, s.x, s.y, 2, 2);
        case A::Centered:
            return place(screen, s.x, s.y, 1, 1);
        case A::CenterLeft:
            return place(screen, s.x, s.y, 0, 1);
        case A::CenterRight:
            return place(screen, s.x, s.y, 2, 1);
        case A::BottomLeft:
            return place(screen, s.x, s.y, 0, 0);
        case A::BottomCenter:
            return place(screen, s.x, s.y, 1, 0);
        case A::BottomRight:
            return place(screen, s.x, s.y, 2, 0);
    }
    return place(screen, s.x, s.y, 1, 0);
}

OverlayPanel bannerPanel(const HouseAd& ad, Rect r, bool mrec, Vec2 screen, std::function<void()> onTap,
                         std::function<void()> onClose) {
    OverlayPanel p;
    p.order = mrec ? 2 : 1;
    if (!mrec) {
        // A strip along an edge reserves it, side to side, with a quiet band behind the ad so
        // the scene's backdrop does not peek out beside it.
        const float gap = std::max(2.0f, r.h * 0.06f);
        if (r.y <= 0.5f) {
            p.reserveBottom = r.y + r.h + gap;
            p.rect({0, 0, screen.x, p.reserveBottom}, kCardDeep);
        } else if (r.y + r.h >= screen.y - 0.5f) {
            p.reserveTop = screen.y - r.y + gap;
            p.rect({0, screen.y - p.reserveTop, screen.x, p.reserveTop}, kCardDeep);
        }
    }
    const float edge = std::max(1.0f, r.h * (mrec ? 0.008f : 0.025f));
    // A medium rectangle floats over the scene: the controls that keep clear of it move away.
    if (mrec) p.keepClear = Rect{r.x - edge, r.y - edge, r.w + 2 * edge, r.h + 2 * edge};
    framed(p, r, kCard, {kAmber.r, kAmber.g, kAmber.b, 0.6f}, edge);
    if (mrec) {
        const float art = r.h * 0.52f;
        p.rect({r.x, r.y + r.h * 0.4f, r.w, r.h * 0.6f}, {kEmber.r, kEmber.g, kEmber.b, 0.10f});
        p.image({r.x + (r.w - art) / 2, r.y + r.h * 0.42f, art, art}, ad.sprite);
        p.text({r.x, r.y + r.h * 0.27f, r.w, r.h * 0.13f}, ad.headline, r.h * 0.09f, kCream, true);
        p.text({r.x + r.w * 0.05f, r.y + r.h * 0.17f, r.w * 0.9f, r.h * 0.1f}, ad.body, r.h * 0.05f, kAmber);
        const Rect pill{r.x + r.w * 0.25f, r.y + r.h * 0.04f, r.w * 0.5f, r.h * 0.11f};
        p.rect(pill, kEmber);
        p.text(pill, ad.action, r.h * 0.055f, kCardDeep, true);
        adBadge(p, r.x + edge * 4, r.y + r.h - r.h * 0.09f - edge * 4, r.h * 0.09f);
    } else {
        const float art = r.h * 0.84f;
        p.image({r.x + r.h * 0.08f, r.y + r.h * 0.08f, art, art}, ad.sprite);
        const float textX = r.x + r.h * 1.05f;
        const float pillW = r.w * 0.24f;
        p.text({textX, r.y + r.h * 0.38f, r.w - (textX - r.x) - pillW - r.h * 0.2f, r.h * 0.5f}, ad.headline,
               r.h * 0.32f, kCream, true, TextAlign::Left);
        p.text({textX, r.y + r.h * 0.1f, r.w - (textX - r.x) - pillW - r.h * 0.2f, r.h * 0.3f},
               "Free in Smoulder", r.h * 0.18f, kAmber, false, TextAlign::Left);
        const Rect pill{r.x + r.w - pillW - r.h * 0.12f, r.y + r.h * 0.22f, pillW, r.h * 0.56f};
        p.rect(pill, kEmber);
        p.text(pill, ad.action, r.h * 0.17f, kCardDeep, true);
        adBadge(p, r.x, r.y + r.h - r.h * 0.28f, r.h * 0.28f);
    }
    // The whole ad is one tap target, on top of its artwork.
    p.button(r, "", kClear, kClear, 1, std::move(onTap));
    if (mrec && onClose) {  // last, so it wins over the ad's own tap target
        const float side = r.h * 0.11f;
        const Rect corner{r.x + r.w - side - edge * 4, r.y + r.h - side - edge * 4, side, side};
        p.button(corner, "X", {0, 0, 0, 0.6f}, kCream, side * 0.6f, std::move(onClose));
    }
    return p;
}

OverlayPanel fullScreenPanel(const HouseAd& ad, Vec2 screen, const FullScreenLook& look,
                             std::function<void()> onClose, std::function<void()> onAction) {
    using Kind = FullScreenLook::Kind;
    OverlayPanel p;
    p.modal = true;
    p.order = 10;
    const float W = screen.x, H = screen.y;
    p.rect({0, 0, W, H}, kDim);
    // The card keeps a phone's shape in a wide window (at most 0.72 as wide as it is tall), and
    // its sizes follow its own width, so a landscape window gets the same card, smaller.
    const float cardH = H * 0.76f, cardW = std::min(W * 0.88f, cardH * 0.72f);
    const Rect card{(W - cardW) / 2, H * 0.12f, cardW, cardH};
    const float u = cardW / 950.4f;
    framed(p, card, kCard, {kAmber.r, kAmber.g, kAmber.b, 0.7f}, 3 * u);
    p.rect({card.x, card.y + card.h * 0.45f, card.w, card.h * 0.55f}, {kEmber.r, kEmber.g, kEmber.b, 0.08f});
    if (look.kind == Kind::AppOpen)
        p.text({card.x, card.y + card.h - 150 * u, card.w, 60 * u}, "Welcome back", 44 * u, kAmber, true);
    const float art = std::min(card.w * 0.7f, card.h * 0.42f);
    p.image({card.x + (card.w - art) / 2, card.y + card.h * 0.44f, art, art}, ad.sprite);
    p.text({card.x, card.y + card.h * 0.33f, card.w, 90 * u}, ad.headline, 70 * u, kCream, true);
    p.text({card.x + 40 * u, card.y + card.h * 0.26f, card.w - 80 * u, 60 * u}, ad.body, 36 * u, kAmber);
    const Rect pill{card.x + card.w * 0.2f, card.y + card.h * 0.12f, card.w * 0.6f, 120 * u};
    if (onAction) {
        p.button(pill, ad.action, kEmber, kCardDeep, 46 * u, std::move(onAction));
    } else {
        p.rect(pill, kEmber);
        p.text(pill, ad.action, 46 * u, kCardDeep, true);
    }
    adBadge(p, card.x + 24 * u, card.y + card.h - 84 * u, 60 * u);
    if (look.muted)
        p.text({card.x + 150 * u, card.y + card.h - 84 * u, 200 * u, 60 * u}, "sound off", 30 * u, kCream);

    if (look.kind == Kind::Rewarded) {
        const Rect bar{card.x + 60 * u, card.y + 70 * u, card.w - 120 * u, 16 * u};
        const float done = look.rewardEarned
                               ? 1.0f
                               : std::clamp(static_cast<float>(look.secondsUp) /
                                                static_cast<float>(std::max(1, look.rewardSeconds)),
                                            0.0f, 1.0f);
        p.rect(bar, {1, 1, 1, 0.15f});
        p.rect({bar.x, bar.y, bar.w * done, bar.h}, look.rewardEarned ? kAmber : kEmber);
        const int left = std::max(0, look.rewardSeconds - look.secondsUp);
        const std::string note =
            look.rewardEarned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
        p.text({card.x, card.y + 10 * u, card.w, 56 * u}, note, 38 * u, look.rewardEarned ? kAmber : kCream,
               look.rewardEarned);
    }

    const Rect corner{card.x + card.w - 124 * u, card.y + card.h - 124 * u, 100 * u, 100 * u};
    if (look.secondsUp >= kCloseAfterSeconds) {
        p.onBack = onClose;  // back closes the ad once it may be closed; before, it is swallowed
        p.button(corner, "X", {0, 0, 0, 0.6f}, kCream, 52 * u, std::move(onClose));
    } else {
        p.rect(corner, {0, 0, 0, 0.45f});
        p.text(corner, std::to_string(kCloseAfterSeconds - look.secondsUp), 48 * u, kCream, true);
    }
    return p;
}

OverlayPanel landingPanel(const HouseAd& ad, Vec2 screen, std::function<void()> onBack) {
    OverlayPanel p;
    p.modal = true;
    p.order = 20;
    // Sizes follow the width, and in a wide window the height, so the page fits either way.
    const float W = screen.x, H = screen.y, u = std::min(W / 1080.0f, H / 1100.0f);
    p.rect({0, 0, W, H}, kCardDeep);
    p.rect({0, H * 0.45f, W, H * 0.55f}, {kEmber.r, kEmber.g, kEmber.b, 0.10f});
    const float art = std::max(0.0f, std::min(W * 0.7f, H * 0.58f - 200 * u));
    p.image({(W - art) / 2, H * 0.42f, art, art}, ad.sprite);
    p.text({0, H * 0.32f, W, 100 * u}, ad.headline, 78 * u, kCream, true);
    p.text({60 * u, H * 0.25f, W - 120 * u, 70 * u}, ad.body, 40 * u, kAmber);
    p.text({60 * u, H * 0.18f, W - 120 * u, 60 * u}, "Open it from the menu of this app.", 34 * u, kCream);
    adBadge(p, W - 150 * u, H - 110 * u, 60 * u);
    const Rect back{30 * u, H - 190 * u, 160 * u, 160 * u};
    p.image(back, "btn_back");
    p.onBack = onBack;
    p.reportsBack = true;
    p.button(back, "", kClear, kClear, 1, std::move(onBack));
    p.items.back().goesBack = true;
    p.text({200 * u, H - 150 * u, 400 * u, 80 * u}, "Back to the app", 40 * u, kCream, false,
           TextAlign::Left);
    return p;
}

}  // namespace standins
