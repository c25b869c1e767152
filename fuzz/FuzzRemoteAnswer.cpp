// Fuzz target: the remote-configuration server's answer as the analytics stand-in reads it. The
// input's first byte picks the status (200, 429 with the rest as Retry-After, or 500); the rest
// is the body. Every input is either exactly a {"values": {"KEY": "TEXT"}} object or a failure
// that says what is wrong; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "standins/RemoteAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int status = data[0] % 8 == 0 ? 429 : data[0] % 8 == 1 ? 500 : 200;
    const standins::RemoteAnswer a = standins::readRemoteAnswer(
        status, rest, status == 429 ? std::optional<std::string>(rest) : std::nullopt);
    using K = standins::RemoteAnswer::Kind;
    if (status == 429) {
        if (a.kind != K::Throttled || a.retryAfter.count() < 0 || a.retryAfter.count() > 86400)
            __builtin_trap();
        return 0;
    }
    if (a.kind == K::Error) {
        if (a.why.empty()) __builtin_trap();
        return 0;
    }
    if (status != 200 || a.kind != K::Values) __builtin_trap();
    // What was taken is exactly what the body says.
    const nlohmann::json doc = nlohmann::json::parse(rest, nullptr, false);
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) __builtin_trap();
    if (doc["values"].size() != a.values.size()) __builtin_trap();
    for (const auto& [key, text] : a.values)
        if (!doc["values"].contains(key) || doc["values"][key] != text) __builtin_trap();
    return 0;
}
