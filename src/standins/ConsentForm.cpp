// The consent form's two pages, laid out for the screen they cover.
#include "standins/ConsentForm.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace standins {

namespace {

using engine::Color;
using engine::Rect;
using engine::TextAlign;

const Color kShade{0.02f, 0.01f, 0.01f, 0.72f};
const Color kCard{0.98f, 0.95f, 0.90f, 1.0f};
const Color kInk{0.16f, 0.11f, 0.09f, 1.0f};
const Color kSoftInk{0.38f, 0.30f, 0.26f, 1.0f};
const Color kAccent{0.78f, 0.36f, 0.16f, 1.0f};
const Color kPlain{0.88f, 0.82f, 0.76f, 1.0f};
const Color kOn{0.27f, 0.55f, 0.33f, 1.0f};
const Color kOff{0.70f, 0.66f, 0.62f, 1.0f};
const Color kWhite{1, 1, 1, 1};

// One entry per paragraph. contentHeight() and firstPage() both loop over this array, so a changed
// or added paragraph resizes the card with it.
const char* kWhy[] = {
    "Smoulder is free because it shows ads. With your consent, we and our ad and analytics "
    "partners store and read information on this device, and use data about how you use the app "
    "to choose the ads you see, measure how they perform and improve the app.",
    "Accept all, reject all, or choose purpose by purpose. Without your consent nothing is used "
    "to personalise ads. You can change your choice at any time under Privacy choices.",
};

// Splits `text` into lines that fit `width` pixels at `fontSize` (an average glyph of the app's sans
// font is a little over half the font size wide; the font is drawn at whole pixels, so a scaled-down
// form's 14.6 px text is 15 px wide). A line longer than its box would wrap again inside a box one
// line tall and run over the next, so the estimate errs on the short side.
std::vector<std::string> wrap(const std::string& text, float width, float fontSize) {
    const float drawn = std::max(1.0f, std::round(fontSize));
    const size_t perLine = std::max<size_t>(8, static_cast<size_t>(width / (drawn * 0.6f)));
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > perLine) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// The order is the order of the characters in the purpose string, so it must match answers already
// stored. Raise kPurposes together with the list: a missing name would be a null pointer, which
// purposesPage() turns into a std::string.
const std::array<const char*, ConsentForm::kPurposes>& ConsentForm::purposeNames() {
    static const std::array<const char*, kPurposes> names = {
        "Store and/or access information on a device",
        "Use limited data to select advertising",
        "Create profiles for personalised advertising",
        "Use profiles to select personalised advertising",
        "Create profiles to personalise content",
        "Use profiles to select personalised content",
        "Measure advertising performance",
        "Measure content performance",
        "Understand audiences through statistics",
        "Develop and improve services",
        "Use limited data to select content",
    };
    return names;
}

// Takes a string of any length: "101" turns on purposes 1 and 3 and leaves the rest off, and
// characters past the last purpose are ignored. It does not call onChange, so the owner draws the
// form afterwards.
void ConsentForm::reset(const std::string& current) {
    purposesPage_ = false;
    on_.fill(false);
    for (size_t i = 0; i < on_.size() && i < current.size(); ++i) on_[i] = current[i] == '1';
}

std::string ConsentForm::switches() const {
    std::string s;
    for (bool b : on_) s += b ? '1' : '0';
    return s;
}

// Answers straight away with eleven '1's and leaves the switches as they were; taking the form
// down is up to onAnswer.
void ConsentForm::acceptAll() {
    if (onAnswer) onAnswer(std::string(kPurposes, '1'));
}
void ConsentForm::rejectAll() {
    if (onAnswer) onAnswer(std::string(kPurposes, '0'));
}
void ConsentForm::manage() {
    purposesPage_ = true;
    if (onChange) onChange();
}
// Flipped switches stay flipped when the user turns back, but they are handed over only by save().
void ConsentForm::back() {
    purposesPage_ = false;
    if (onChange) onChange();
}
void ConsentForm::flip(int purpose) {
    // Out of range does nothing and asks for no redraw.
    if (purpose < 0 || purpose >= kPurposes) return;
    on_[static_cast<size_t>(purpose)] = !on_[static_cast<size_t>(purpose)];
    if (onChange) onChange();
}
void ConsentForm::save() {
    if (onAnswer) onAnswer(switches());
}

float ConsentForm::contentHeight(float unit) const {
    // purposesPage() uses 36 + 58 above the rows, 11 rows of 50, then buttons of 60 over a padding
    // of 22: 726 in all. One more purpose still fits into 820; two more would need 826.
    if (purposesPage_) return 820 * unit;
    const float pad = 26 * unit;
    float lines = 0;
    for (const char* paragraph : kWhy)
        lines += static_cast<float>(wrap(paragraph, 496 * unit - 2 * pad, 20 * unit).size());
    // Must mirror firstPage(): 110 is its 40 above the heading plus 70 for it, then 29 a line and
    // 16 after each paragraph. The wrap width and font above must match too, or the text would run
    // into the buttons.
    const float text = 110 * unit + lines * 29 * unit + 16 * unit * static_cast<float>(std::size(kWhy));
    // A gap of 24, two button rows of 62 with 14 between them, and the bottom padding: 188 units.
    return text + 24 * unit + 2 * 62 * unit + 14 * unit + pad;
}

engine::OverlayPanel ConsentForm::panel(engine::Vec2 screen) {
    engine::OverlayPanel p;
    p.modal = true;  // the app waits behind the form
    p.order = 100;   // above the ads
    // Laid out on a 540 x 960 portrait page scaled to fit the screen both ways, so that a wide or
    // short window (a desktop window turned landscape) still shows the whole card.
    const float unit = std::min(screen.x / 540.0f, screen.y / 960.0f);
    p.rect({0, 0, screen.x, screen.y}, kShade);
    const float height = std::min(screen.y - 60 * unit, contentHeight(unit));
    const float width = 496 * unit;
    const Rect card{(screen.x - width) * 0.5f, (screen.y - height) * 0.5f, width, height};
    p.rect(card, kCard);
    p.rect({card.x, card.y + card.h - 8 * unit, card.w, 8 * unit}, kAccent);
    // Back steps from the purposes to the first page; on the first page it is taken and does
    // nothing (the form is modal): the question stays until it is answered.
    if (purposesPage_) p.onBack = [this] { back(); };
    if (purposesPage_)
        purposesPage(p, card, unit);
    else
        firstPage(p, card, unit);
    return p;
}

// Text is laid down from the top and buttons up from the bottom; the height from contentHeight()
// keeps the two apart.
void ConsentForm::firstPage(engine::OverlayPanel& p, Rect card, float unit) {
    const float pad = 26 * unit;
    float top = card.y + card.h - 40 * unit;
    p.text({card.x + pad, top - 44 * unit, card.w - 2 * pad, 44 * unit}, "Your privacy choices", 32 * unit,
           kInk, true, TextAlign::Left);
    top -= 70 * unit;
    const float font = 20 * unit, line = 29 * unit;
    for (const char* paragraph : kWhy) {
        for (const std::string& l : wrap(paragraph, card.w - 2 * pad, font)) {
            p.text({card.x + pad, top - line, card.w - 2 * pad, line}, l, font, kSoftInk, false,
                   TextAlign::Left);
            top -= line;
        }
        top -= 16 * unit;
    }
    const float w = card.w - 2 * pad, h = 62 * unit;
    float y = card.y + pad;
    p.button({card.x + pad, y, w, h}, "Manage options", kPlain, kInk, 22 * unit, [this] { manage(); });
    y += h + 14 * unit;
    // Accepting and rejecting are offered alike: neither is the easier one to hit.
    const float half = (w - 14 * unit) * 0.5f;
    p.button({card.x + pad, y, half, h}, "Reject all", kAccent, kWhite, 22 * unit, [this] { rejectAll(); });
    p.button({card.x + pad + half + 14 * unit, y, half, h}, "Accept all", kAccent, kWhite, 22 * unit,
             [this] { acceptAll(); });
}

void ConsentForm::purposesPage(engine::OverlayPanel& p, Rect card, float unit) {
    const float pad = 22 * unit;
    float top = card.y + card.h - 36 * unit;
    p.text({card.x + pad, top - 40 * unit, card.w - 2 * pad, 40 * unit}, "Choose purpose by purpose",
           28 * unit, kInk, true, TextAlign::Left);
    top -= 58 * unit;
    const float row = 50 * unit, switchW = 84 * unit;
    for (int i = 0; i < kPurposes; ++i) {
        // A rectangle's y is its lower edge, hence i + 1: the first row hangs directly below
        // `top`.
        const float y = top - row * static_cast<float>(i + 1);
        const std::string name = std::to_string(i + 1) + ". " + purposeNames()[static_cast<size_t>(i)];
        // Three paddings, left, right and before the switch, leave 496 - 66 - 84 = 346 units for
        // the name.
        p.text({card.x + pad, y, card.w - 3 * pad - switchW, row}, name, 16 * unit, kInk, false,
               TextAlign::Left);
        const bool on = on_[static_cast<size_t>(i)];
        // `i` is captured by value so that each switch flips its own purpose. The inset of 8 above
        // and below keeps neighbouring switches 16 units apart.
        p.button({card.x + card.w - pad - switchW, y + 8 * unit, switchW, row - 16 * unit}, on ? "On" : "Off",
                 on ? kOn : kOff, kWhite, 18 * unit, [this, i] { flip(i); });
    }
    const float h = 60 * unit, half = (card.w - 2 * pad - 14 * unit) * 0.5f;
    p.button({card.x + pad, card.y + pad, half, h}, "Back", kPlain, kInk, 22 * unit, [this] { back(); });
    p.button({card.x + pad + half + 14 * unit, card.y + pad, half, h}, "Save", kAccent, kWhite, 22 * unit,
             [this] { save(); });
}

}  // namespace standins
