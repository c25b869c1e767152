// The consent form service: it learns whether the user must be asked (from a consent request),
// loads its form, shows it, and stores the answer in the app's default preferences (see
// Preferences.h) as one '0' or '1' a purpose.
//
// Calls come from the main thread. Every callback may arrive on any thread: the caller hands it
// to the main thread before touching engine state. A call may raise (throw) when the service
// fails inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Consent {
public:
    class None;
    using Default = None;

    enum class Status { Unknown, NotRequired, Required, Obtained };

    struct Request {
        bool underAge = false;
        std::string debugGeography = "EEA";    // where a debug build pretends to be
        std::vector<std::string> testDevices;  // devices that get the debug geography
    };
    struct Error {
        std::string code;
        std::string message;
    };
    using Form = int64_t;  // a loaded form; 0 is none
    using Done = std::function<void(const std::optional<Error>& error)>;
    using FormLoaded = std::function<void(Form form, const std::optional<Error>& error)>;

    virtual ~Consent() = default;

    // Updates what the service knows about the user's consent; `done` when it has answered.
    virtual void update(const Request& request, Done done) = 0;
    virtual bool formAvailable() = 0;
    virtual Status status() = 0;
    virtual void loadForm(FormLoaded done) = 0;
    // Puts the form on screen; `dismissed` once the user has answered it (or it failed to show).
    virtual void showForm(Form form, Done dismissed) = 0;
};

// No consent service: nothing is ever required, and no request is ever answered.
class Consent::None : public Consent {
public:
    void update(const Request&, Done) override {}
    bool formAvailable() override { return false; }
    Status status() override { return Status::NotRequired; }
    void loadForm(FormLoaded) override {}
    void showForm(Form, Done) override {}
};

}  // namespace platform
