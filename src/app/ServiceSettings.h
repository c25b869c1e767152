// The app's bundled service settings (assets/services.json): where remote configuration is
// fetched from in a window run, and where the local analytics record may be uploaded (empty or
// absent: nowhere, so nothing leaves the device).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct ServiceSettings {
    std::optional<std::string> remoteConfigUrl;
    std::optional<std::string> uploadUrl;
};

// A missing file gives no URLs. Throws std::runtime_error "FILE:LINE: what is wrong" for a file
// that is not such an object.
ServiceSettings readServiceSettings(const std::filesystem::path& file);

}  // namespace app
