// The outside services' side of a session recording: every answer a stand-in delivered in a
// window, written as the `sdk` lines that make a headless stand-in give the same answer on the
// same frame.
//
// - The answer to a call made in frame F and handled in frame H is a queued `next` answer of
//   that call, `after (H - F)f`. These lines run before the first scene (frame 1's `sdk` lines)
//   in the order of the calls, so the k-th call of an operation takes the k-th answer, as the
//   calls come in the same order in the replay.
// - What the user did on a service's panel (closing a full-screen ad, a tap on a banner, the
//   consent form's answer) and what a window's stand-in raises by itself (a rewarded video that
//   played out) is a `user` or consent `user` line in the frame it was raised in (or after,
//   between two frames): a window handles it at the next frame's queue drain, and a replay's
//   stand-in raises it there and handles it in the next frame. Impressions' revenue comes by
//   itself in a replay too (the start line `impressions-paid on`).
// - The remote values the app read are put on the built-in server, so a replay's fetch brings
//   them as the window's did.
// - A call the missing network refused takes no queued answer: its frames are a queued
//   refusal of that service (`sdk SERVICE refused after (H-F)f`), in the order of the calls.
// - The consent status follows the stored answer, as a window's does (`sdk consent status
//   from-settings`), and an answer stored before the session is given back as the form's answer
//   it was (`sdk consent answered "PURPOSES"`), never as the stored text of another key.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {
class Engine;
}

namespace standins {

struct Call;
struct Callback;
class Hub;

class SessionAnswers {
public:
    struct Out {
        std::function<void(int64_t order, const std::string& line)> early;
        std::function<void(int64_t frame, const std::string& line)> at;
    };
    // Listens to `hub` until destroyed.
    SessionAnswers(Hub& hub, Out out);
    ~SessionAnswers();
    SessionAnswers(const SessionAnswers&) = delete;
    SessionAnswers& operator=(const SessionAnswers&) = delete;

    // What a window's stand-ins start with that a replay's do not (the consent status that
    // follows the stored answer; `storedPurposes`, the answer stored when the session began):
    // lines ahead of every other.
    void startLines(const std::optional<std::string>& storedPurposes);
    // Writes what is left (the remote values read).
    void finish();

private:
    void handled(const Call& call, const Callback& callback);
    void userAction(const std::string& service, const Callback& callback, int64_t frame);

    Hub& hub_;
    engine::Engine& engine_;
    Out out_;
    int observer_ = 0;
    std::set<int64_t> answered_;                 // the calls whose answer is written
    std::map<std::string, std::string> remote_;  // the remote values the app read
    bool finished_ = false;
};

}  // namespace standins
