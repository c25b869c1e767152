// Where each value of a JSON text starts, by JSON pointer ("/objects/0/components/1/sprite"),
// so the scene loader can name the line of a mistake. The parser keeps no positions, so this
// is a second, small scan of text that has already parsed.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class JsonLines {
public:
    JsonLines() = default;
    explicit JsonLines(const std::string& text);
    // The line (from 1) of the value at `pointer`, or of its nearest enclosing value; 0 when
    // not even the root is known.
    int line(const std::string& pointer) const;

    // The first member whose key an earlier member of the same object already has: the JSON
    // library keeps the later one without a word, which hides a mistake in a hand-written file.
    struct DuplicateKey {
        int line = 0;
        std::string key;  // as written between the quotes
    };
    const std::optional<DuplicateKey>& duplicateKey() const { return duplicate_; }

private:
    // A tree of the values: node 0 is the root, and a member or element is found under
    // "<parent node>/<key or index>". Each value costs its own key only, not the whole pointer
    // to it, so memory grows with the size of the text, whatever its depth.
    std::vector<int> lines_;                         // by node
    std::unordered_map<std::string, int> children_;  // "<parent>/<segment>" -> node
    std::optional<DuplicateKey> duplicate_;
};

// The pointer of a member or element below `base`, escaped as JSON pointers are.
std::string childPointer(const std::string& base, const std::string& key);
std::string childPointer(const std::string& base, size_t index);

// Line and column (from 1) of a byte offset in a text.
std::pair<int, int> lineColumn(const std::string& text, size_t offset);

}  // namespace engine
