/*
 * Gives the reason a path cannot be used as a phrase such as "is empty", which a caller can put
 * after "it", or nullopt when it finds none. ResourcePathProblem and FileNameProblem test their
 * own rules first and then hand over to PathProblem, which measures the whole path and then the
 * names in it. The checks look only at the text and do not ask the file system.
 */
#include "engine/resources/file_names.h"

#include "engine/log/printable.h"

namespace engine {
namespace {

// The bytes of a path or name shown in a log line before it is cut.
constexpr std::size_t kShownBytes = 48;

std::optional<std::string> TooLong(std::size_t bytes, std::size_t most, const char* what) {
    return "has " + std::string(what) + " of " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(most) + " it can have";
}

// Checks every name between '/'s; the last one gets `suffixBytes` more.
std::optional<std::string> NamesProblem(std::string_view path, std::size_t suffixBytes) {
    // A suffix as long as the limit leaves 0, where the unsigned subtraction would wrap. With
    // ".json" the last name may have 255 - 5 = 250 bytes, the earlier ones 255.
    const std::size_t most = suffixBytes < kMaxFileNameBytes ? kMaxFileNameBytes - suffixBytes : 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = path.find('/', from);
        const bool last = end == std::string_view::npos;
        const std::size_t length = (last ? path.size() : end) - from;
        if (length > (last ? most : kMaxFileNameBytes))
            return TooLong(length, last ? most : kMaxFileNameBytes, "a name");
        if (last)
            return std::nullopt;
        from = end + 1;
    }
}

}  // namespace

std::optional<std::string> PathProblem(std::string_view path, std::size_t suffixBytes) {
    if (path.empty())
        return "is empty";
    // A std::string carries a NUL, but the system's file calls stop at it and would open a shorter
    // name.
    if (path.find('\0') != std::string_view::npos)
        return "holds a NUL byte";
    const std::size_t most = suffixBytes < kMaxPathBytes ? kMaxPathBytes - suffixBytes : 0;
    if (path.size() > most)
        return TooLong(path.size(), most, "a length");
    return NamesProblem(path, suffixBytes);
}

std::optional<std::string> FileNameProblem(std::string_view name, std::size_t suffixBytes) {
    if (name == "." || name == "..")
        return "is not a name but a folder";
    if (name.find_first_of("/\\") != std::string_view::npos)
        return "holds a folder separator";
    return PathProblem(name, suffixBytes);
}

std::optional<std::string> ResourcePathProblem(std::string_view path, std::string_view extension) {
    if (path.empty())
        return "is empty";
    if (path.front() == '/')
        return "is absolute";
    if (path.find('\\') != std::string_view::npos)
        return "holds a backslash";
    if (path.back() == '/')
        return "ends in a '/'";
    // Resource paths come from data files: keep them inside the resource root.
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(from, end - from);
        if (part == "." || part == "..")
            return "holds \".\" or \"..\" as a name";
        // After the last name this is past path.size(), which ends the loop: for "a/b" `from` goes
        // 0, 2, 4.
        from = end + 1;
    }
    return PathProblem(path, extension.size());
}

std::string PathForLog(std::string_view path) {
    if (path.size() <= kShownBytes)
        return Printable(path);
    // path[cut] is the first byte left out. If a three-byte character fills bytes 46 to 48, the
    // cut steps back from 48 to 46 and drops it whole.
    std::size_t cut = kShownBytes;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80)
        --cut;
    return Printable(path.substr(0, cut)) + "... (" + std::to_string(path.size()) + " bytes)";
}

}  // namespace engine
