#include "engine/core/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a plain file";
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string inputFileLimitText(std::uintmax_t limit) {
    if (limit >= (1u << 20) && limit % (1u << 20) == 0) return std::to_string(limit >> 20) + " MB";
    return std::to_string(limit) + " bytes";
}

std::string readInputFile(const std::filesystem::path& file, const std::string& what, std::uintmax_t limit) {
    auto fail = [&](const std::string& why) {
        return InputFileError(file.string() + ": cannot read " + what + " (" + why + ")");
    };
    // Not blocking: opening a FIFO for reading waits for a writer otherwise. The check below
    // refuses it before anything is read.
    Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) throw fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) throw fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw fail(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) throw fail("it is " + kindOf(st.st_mode) + ", not a regular file");
    auto tooLarge = [&] {
        return fail("larger than " + inputFileLimitText(limit) + ", the most an input file may hold");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > limit) throw tooLarge();
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    // The size is read again as the file goes: one that grows while it is read, or that
    // reports no size (files under /proc), is still held to the limit.
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(std::strerror(errno));
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > limit) throw tooLarge();
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

}  // namespace engine
