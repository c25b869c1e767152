// BreathDetector: tells a breath on the microphone from everything else, from the levels of
// platform::MicLevels (already high-passed, so speech's voiced hum is mostly gone). A breath is
// loud against a noise floor that adapts to the room, and it lasts: a level at least `onRatio`
// times the floor (and above an absolute minimum) held for `minSeconds`, with short dips
// forgiven. A cough or a syllable is too short; a microphone pinned at full scale is clipping,
// not breathing, and only raises the floor.
#pragma once

namespace game::feel {

class BreathDetector {
public:
    enum class Event { None, Began, Ended };

    float minLevel = 0.08f;    // below this nothing counts, however quiet the room
    float onRatio = 3.5f;      // a breath is this many times the floor...
    float offRatio = 2.2f;     // ...and holds until it falls below this many times
    float minSeconds = 0.3f;   // shortest breath
    float gapSeconds = 0.06f;  // a dip this short does not break a breath
    float clipLevel = 0.95f;   // a block at or above this is a clipped microphone
    float floorRise = 3.0f;    // seconds for the floor to follow a louder room
    float floorFall = 0.4f;    // seconds for it to follow a quieter one

    // One block: its level and length. Began once a breath has lasted minSeconds; Ended when it
    // stops (only after Began).
    Event feed(float level, float seconds);

    bool breathing() const { return active_; }
    float floor() const { return floor_; }
    float strength() const;                    // 0 to 1: how hard the current (or last) breath blows
    float seconds() const { return length_; }  // how long it has lasted, counting from its start

private:
    void adapt(float level, float seconds, float riseSeconds);

    bool seeded_ = false;
    float floor_ = 0.0f;
    bool loud_ = false, active_ = false;
    float length_ = 0.0f, quiet_ = 0.0f;
    double levelSum_ = 0.0;
    float levelTime_ = 0.0f;
};

}  // namespace game::feel
