// The asset catalogue: finds files under the asset root and reads a sprite's natural size from
// the SVG's width and height (or viewBox) or the PNG header.
#include "engine/core/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
namespace fs = std::filesystem;

// The error-code overload turns a failed lookup into "no such file" instead of an exception.
std::optional<fs::path> existing(const fs::path& p) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

// The value of attribute `name` inside the first <svg ...> tag, or empty.
std::string svgAttribute(const std::string& tag, const std::string& name) {
    // A match counts only after whitespace and before an equals sign. Looking for "width" in
    // stroke-width="2" width="64" skips the first hit, which follows a hyphen, and returns 64.
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                                     tag[at - 1] == '\r');
        size_t eq = at + name.size();
        while (eq < tag.size() && tag[eq] == ' ') ++eq;
        if (!startsWord || eq >= tag.size() || tag[eq] != '=') continue;
        size_t q = tag.find_first_of("\"'", eq);
        if (q == std::string::npos) return {};
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        size_t end = tag.find(tag[q], q + 1);
        return end == std::string::npos ? std::string() : tag.substr(q + 1, end - q - 1);
    }
    return {};
}

Vec2 svgSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    size_t open = text.find("<svg");
    if (open == std::string::npos) return {};
    // If the tag is never closed, npos minus open is still larger than what remains, so substr
    // takes the rest of the text.
    std::string tag = text.substr(open, text.find('>', open) - open);
    // strtof stops at the first character that is not part of a number, so "120px" gives 120; a
    // missing attribute gives 0 and leads to the viewBox below.
    float w = std::strtof(svgAttribute(tag, "width").c_str(), nullptr);
    float h = std::strtof(svgAttribute(tag, "height").c_str(), nullptr);
    if (w > 0 && h > 0) return {w, h};
    std::istringstream box(svgAttribute(tag, "viewBox"));
    float x = 0, y = 0, bw = 0, bh = 0;
    // The last two numbers are the size: "0 0 64 32" gives 64 by 32.
    if (box >> x >> y >> bw >> bh) return {bw, bh};
    return {};
}

// A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type, so
// the width is at byte 16 and the height at byte 20, both big-endian. The bytes 00 00 01 40 read
// as 320. A file shorter than 24 bytes gives the default size.
Vec2 pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    auto be32 = [&](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
               (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
    };
    return {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
}
}  // namespace

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> Assets::spriteFile(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    // When both files exist, the SVG wins.
    if (auto svg = existing(root_ / "sprites" / (name + ".svg"))) return svg;
    return existing(root_ / "sprites" / (name + ".png"));
}

std::optional<Sprite> Assets::sprite(const std::string& name) const {
    auto path = spriteFile(name);
    if (!path) return std::nullopt;
    Sprite s;
    s.name = name;
    // A file whose size cannot be read still yields a sprite, with the default size; only a
    // missing file gives nullopt.
    s.size = path->extension() == ".svg" ? svgSize(*path) : pngSize(*path);
    return s;
}

std::optional<std::filesystem::path> Assets::audioClipFile(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    return existing(root_ / "sounds" / (name + ".wav"));
}

std::optional<AudioClip> Assets::audioClip(const std::string& name) const {
    // Only the file's presence is checked here; the clip carries just the name and no sound is
    // read.
    if (!audioClipFile(name)) return std::nullopt;
    return AudioClip{name};
}

std::optional<std::filesystem::path> Assets::file(const std::string& relative) const {
    if (relative.empty()) return std::nullopt;
    return existing(root_ / relative);
}

}  // namespace engine
