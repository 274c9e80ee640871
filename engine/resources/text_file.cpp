/*
 * Reads a bounded amount of a regular file through POSIX calls. ReadFileStart does the work: it
 * checks the path's type, opens it, checks the open descriptor again, then reads until the end or
 * one byte past the bound. ReadTextFile calls it and turns "more follows" into an error. Failures
 * come back as nullopt with a short reason that leaves out the path, so the caller has to add it.
 */
#include "engine/resources/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// What a path that is not a regular file is, for the message.
std::string NotRegular(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
        case file_type::directory:
            return "is a folder, not a file";
        case file_type::fifo:
            return "is a FIFO, not a regular file";
        case file_type::character:
        case file_type::block:
            return "is a device, not a regular file";
        case file_type::socket:
            return "is a socket, not a regular file";
        default:
            return "is not a regular file";
    }
}

// Translates the mode from fstat into the type std::filesystem uses, so that NotRegular words both
// checks alike. Anything else becomes unknown and gets the general message.
std::filesystem::file_type TypeOf(const struct stat& info) {
    using std::filesystem::file_type;
    if (S_ISREG(info.st_mode))
        return file_type::regular;
    if (S_ISDIR(info.st_mode))
        return file_type::directory;
    if (S_ISFIFO(info.st_mode))
        return file_type::fifo;
    if (S_ISCHR(info.st_mode))
        return file_type::character;
    if (S_ISBLK(info.st_mode))
        return file_type::block;
    if (S_ISSOCK(info.st_mode))
        return file_type::socket;
    return file_type::unknown;
}

// Closes the file on every way out of ReadFileStart. It may hold the -1 of a failed open, which is
// not closed; copying is barred because two owners would close one descriptor twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::optional<FileStart> ReadFileStart(const std::filesystem::path& path, std::size_t maxBytes,
                                       std::string& error) {
    // Looked at before opening, since opening a FIFO or a device may already block or act.
    std::error_code ec;
    // status follows symbolic links, so a link to a regular file is accepted.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot open the file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = NotRegular(status.type());
        return std::nullopt;
    }
    // Non-blocking and checked again once open: the path may name something else by now.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        error = "cannot open the file";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotRegular(TypeOf(info));
        return std::nullopt;
    }
    FileStart start;
    char buffer[1 << 16];
    // One byte past the bound tells whether more follow.
    while (start.bytes.size() <= maxBytes) {
        // With maxBytes 10 the first read asks for up to 11 bytes. A 10-byte file ends with a read
        // of 0; an 11th byte ends the loop and sets `more`.
        const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - start.bytes.size());
        const ssize_t got = ::read(file.get(), buffer, want);
        // A signal interrupted the call before any data came, so the same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = "cannot read the file";
            return std::nullopt;
        }
        if (got == 0)
            break;
        start.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (start.bytes.size() > maxBytes) {
        // Drops the extra byte that was read only as a probe.
        start.bytes.resize(maxBytes);
        start.more = true;
    }
    return start;
}

// A file of exactly maxBytes passes; one byte more is an error, never a shortened text.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string& error) {
    auto start = ReadFileStart(path, maxBytes, error);
    if (!start)
        return std::nullopt;
    if (start->more) {
        error = "the file is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return std::move(start->bytes);
}

}  // namespace engine
