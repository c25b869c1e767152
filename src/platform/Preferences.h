// The app's default preferences as the primary ad network's SDK offers them to read: the
// strings a consent form stores there ("IABTCF_PurposeConsents").
#pragma once

#include <optional>
#include <string>

namespace platform {

class Preferences {
public:
    class None;
    using Default = None;

    virtual ~Preferences() = default;
    // The string stored under `key`, or nothing when there is none.
    virtual std::optional<std::string> readString(const std::string& key) = 0;
};

class Preferences::None : public Preferences {
public:
    std::optional<std::string> readString(const std::string&) override { return std::nullopt; }
};

}  // namespace platform
