// The consent form's look: a first page that says what the app asks and why, with Accept all,
// Reject all and Manage options, and a page of one switch per purpose with Save. It only builds
// overlay panels; what an answer does is its owner's.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/media/overlay/Overlay.h"

namespace standins {

class ConsentForm {
public:
    static constexpr int kPurposes = 11;
    // Names of the purposes, purpose 1 first.
    static const std::array<const char*, kPurposes>& purposeNames();

    // Called with the purpose string ("1" or "0" a purpose, purpose 1 first) the user chose.
    std::function<void(const std::string&)> onAnswer;
    // Called when the form needs drawing again (a switch flipped, a page turned).
    std::function<void()> onChange;

    // First page; the switches show `current` (the stored answer: on where it has a '1'), so
    // that a user who comes back to change a choice starts from it. No answer: every switch off.
    void reset(const std::string& current = {});
    // The buttons act on this form, which must outlive the panel.
    engine::OverlayPanel panel(engine::Vec2 screen);

    // What the buttons do, for tests of the form without a pointer.
    void acceptAll();
    void rejectAll();
    void manage();
    void back();
    void flip(int purpose);  // from 0
    void save();
    bool onPurposesPage() const { return purposesPage_; }
    std::string switches() const;

private:
    bool purposesPage_ = false;
    std::array<bool, kPurposes> on_{};

    float contentHeight(float unit) const;
    void firstPage(engine::OverlayPanel& p, engine::Rect card, float unit);
    void purposesPage(engine::OverlayPanel& p, engine::Rect card, float unit);
};

}  // namespace standins
