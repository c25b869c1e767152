// Reading a whole input file that someone may have got wrong: the scenario, the scene files,
// the service settings. Only a regular file is read (a FIFO with no writer would block for
// ever, a device like /dev/zero never ends), at most kMaxInputFileBytes of it, and a read that
// fails says so instead of passing for an empty file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// 64 MiB: a hundred times the largest scene the app ships, and far below what would strain a
// phone's memory once parsed.
inline constexpr std::uintmax_t kMaxInputFileBytes = std::uintmax_t{64} << 20;

// "PATH: cannot read WHAT (REASON)".
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes. `what` names the file for the message ("the scenario file"). Throws
// InputFileError when it is missing, not a regular file, larger than `limit`, or a read fails.
std::string readInputFile(const std::filesystem::path& file, const std::string& what,
                          std::uintmax_t limit = kMaxInputFileBytes);

// "64 MB": the limit as messages and docs state it.
std::string inputFileLimitText(std::uintmax_t limit = kMaxInputFileBytes);

}  // namespace engine
