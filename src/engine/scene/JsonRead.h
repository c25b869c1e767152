// Reading JSON that comes from outside the program: scene and animation files, scenario values,
// and the answers of outside services. Nesting is limited before the text is parsed, so a broken
// or hostile text cannot overflow the stack of the code that walks, compares or prints the value
// (the parser itself keeps its own stack, but almost everything after it recurses).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Errors.h"

namespace engine {

// Far deeper than any file of ours (a scene nests about 15 levels) and shallow enough that
// recursive code over the value needs only a few kilobytes of stack.
constexpr int kMaxJsonDepth = 100;

// The byte offset of the bracket that opens level maxDepth + 1, outside strings; nothing when
// the text nests no deeper than maxDepth. Works on any text, valid JSON or not.
std::optional<size_t> jsonTooDeepAt(std::string_view text, int maxDepth = kMaxJsonDepth);

// What is wrong with such a text, without the place.
std::string jsonTooDeepMessage(int maxDepth = kMaxJsonDepth);

// A text that does not parse, or nests too deep. `offset` is the byte where it goes wrong and
// what() a sentence without the position, for the caller to put its place in front.
class JsonReadError : public Error {
public:
    JsonReadError(const std::string& what, size_t offset) : Error(what), offset_(offset) {}
    size_t offset() const { return offset_; }

private:
    size_t offset_;
};

// The first number of a JSON text too large for a double ("1e309"), which the JSON library
// reports without a place: where it starts, the nearest key it is under, and its pointer.
struct JsonNumberOverflow {
    size_t offset = 0;
    std::string field;    // empty when no object holds it
    std::string pointer;  // "/objects/0/position/0"
    std::string token;    // as written (shortened when long)
};
std::optional<JsonNumberOverflow> jsonNumberOverflow(std::string_view text);
// "\"position\" (/objects/0/position/0): the number 1e309 is too large (...)"
std::string jsonNumberOverflowMessage(const JsonNumberOverflow& n);

// Parses text that must nest no deeper than maxDepth; throws JsonReadError.
nlohmann::json parseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine
