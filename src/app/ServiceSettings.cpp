/*
 * Reads the optional JSON file that names the service URLs. A file that is not there gives empty
 * settings, while one that does not parse or holds a wrong value throws a runtime_error that
 * starts with the file and a line number. Parsing comes first, then the check for an object, then
 * each URL by its key.
 */
#include "app/ServiceSettings.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/InputFile.h"
#include "engine/scene/JsonRead.h"

namespace app {

namespace {

constexpr int kMaxDepth = 8;

int lineAt(const std::string& text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

// A missing key, null and "" all mean that the service is not set; any other value must be a text
// with one of the two prefixes.
std::optional<std::string> url(const nlohmann::json& doc, const char* key, const std::string& where) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        throw std::runtime_error(where + ": \"" + key +
                                 "\" must be a text (an http:// or https:// URL, or \"\")");
    const std::string text = it->get<std::string>();
    if (text.empty()) return std::nullopt;
    if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0)
        throw std::runtime_error(where + ": \"" + key + "\" must be an http:// or https:// URL, got \"" +
                                 text + "\"");
    return text;
}

}  // namespace

ServiceSettings readServiceSettings(const std::filesystem::path& file) {
    // No file: no services. Anything else there must be a file that reads.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and goes on to
    // the read instead of passing for no file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return {};
    const std::string text = engine::readInputFile(file, "the service settings");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxDepth) throw std::length_error("nested too deeply");
            return true;
        });
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(file.string() + ":" + std::to_string(lineAt(text, e.byte)) + ": " +
                                 e.what());
    } catch (const nlohmann::json::out_of_range& e) {  // a number no double holds, without a place
        std::optional<engine::JsonNumberOverflow> n = engine::jsonNumberOverflow(text);
        throw std::runtime_error(file.string() + ":" + std::to_string(lineAt(text, n ? n->offset : 0)) +
                                 ": " + (n ? engine::jsonNumberOverflowMessage(*n) : std::string(e.what())));
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ":1: " + e.what());
    }
    const std::string where = file.string() + ":1";
    if (!doc.is_object()) throw std::runtime_error(where + ": expected a JSON object of service settings");
    return {url(doc, "remote_config_url", where), url(doc, "analytics_upload_url", where)};
}

}  // namespace app
