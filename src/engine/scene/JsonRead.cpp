// The nesting check runs over the raw text, so it needs no parse and cannot itself recurse.
#include "engine/scene/JsonRead.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

std::optional<size_t> jsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::string jsonTooDeepMessage(int maxDepth) {
    return "nested deeper than " + std::to_string(maxDepth) +
           " levels of [ ] and { }: flatten it (nothing this app reads nests that deep)";
}

std::optional<JsonNumberOverflow> jsonNumberOverflow(std::string_view text) {
    // A walk of the structure, enough to name where a number is: each open container with the
    // key or index it is at. The text is otherwise valid JSON (the parser got to its numbers).
    struct Level {
        bool object;
        std::string key;
        size_t index = 0;
        bool wantKey = true;
    };
    std::vector<Level> levels;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            if (!levels.empty() && levels.back().object && levels.back().wantKey) {
                levels.back().key = std::string(text.substr(i + 1, std::min(end, text.size()) - i - 1));
                levels.back().wantKey = false;
            }
            i = end;
        } else if (c == '[' || c == '{') {
            levels.push_back({c == '{', "", 0, true});
        } else if (c == ']' || c == '}') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ',' && !levels.empty()) {
            ++levels.back().index;
            levels.back().wantKey = true;
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            size_t end = i;
            while (end < text.size() &&
                   std::string_view("+-.eE0123456789").find(text[end]) != std::string_view::npos)
                ++end;
            std::string token(text.substr(i, end - i));
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
                JsonNumberOverflow out{i, "", "", token.size() > 40 ? token.substr(0, 30) + "..." : token};
                for (const Level& l : levels) {
                    out.pointer += "/" + (l.object ? l.key : std::to_string(l.index));
                    if (l.object) out.field = l.key;
                }
                return out;
            }
            i = end - 1;
        }
    }
    return std::nullopt;
}

std::string jsonNumberOverflowMessage(const JsonNumberOverflow& n) {
    std::string where = n.field.empty() ? "" : "\"" + n.field + "\" (" + n.pointer + "): ";
    return where + "the number " + n.token + " is too large (the largest is about 1.8e308)";
}

nlohmann::json parseJson(std::string_view text, int maxDepth) {
    if (std::optional<size_t> deep = jsonTooDeepAt(text, maxDepth))
        throw JsonReadError(jsonTooDeepMessage(maxDepth), *deep);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 4, column 10: syntax error while
        // ...": keep what follows the position, which the caller gives in its own form.
        std::string what = e.what();
        size_t column = what.find("column ");
        size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        throw JsonReadError(colon == std::string::npos ? what : what.substr(colon + 2),
                            e.byte > 0 ? e.byte - 1 : 0);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double ("1e999"): not a parse error to the library, and it
        // says no position.
        if (std::optional<JsonNumberOverflow> n = jsonNumberOverflow(text))
            throw JsonReadError(jsonNumberOverflowMessage(*n), n->offset);
        std::string what = e.what();
        size_t bracket = what.find("] ");
        throw JsonReadError(bracket == std::string::npos ? what : what.substr(bracket + 2), 0);
    }
}

}  // namespace engine
