/*
 * Sends the device keeper one request line over a Unix stream socket and turns its one-line answer
 * into a result. ask_device_keeper opens a new connection for each request and blocks until a
 * line, an end of stream or an error comes; renew_disk_devices only builds the request and keeps
 * the reason of a refusal.
 */
#include "velmora/device_renewal.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {
namespace {

// Bounds the memory that an answer without a newline can take.
constexpr std::size_t longest_answer = 4096;

// Owns the descriptor and closes it on every way out, hence no copies. The constructor doesn't
// report failure: fd() is then negative and the user must check it.
class Socket {
public:
    Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads errno, so it must be called right after the step that failed.
std::string failure(const char* step)
{
    return std::string(step) + " " + device_keeper_socket + ": " + std::strerror(errno);
}

bool send_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        // send may take only part of the text, so the loop drops what went out. MSG_NOSIGNAL turns
        // a closed peer into an error return where SIGPIPE would end the process.
        const auto sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Returns the line without its newline. A stream that ends before the newline gives nothing, so a
// cut-off answer is never taken for a whole one.
std::optional<std::string> read_line(int fd)
{
    std::string line;
    char c = 0;
    while (line.size() < longest_answer) {
        const auto got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line.push_back(c);
    }
    return std::nullopt;
}

} // namespace

KeeperAnswer ask_device_keeper(const std::string& request)
{
    Socket keeper;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and one byte is held back, so the path always ends in a zero.
    std::strncpy(address.sun_path, device_keeper_socket, sizeof address.sun_path - 1);
    if (keeper.fd() < 0 ||
        connect(keeper.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {false, failure("cannot reach the device keeper at")};

    if (!send_all(keeper.fd(), request + "\n"))
        return {false, failure("cannot ask the device keeper at")};
    const auto answer = read_line(keeper.fd());
    if (!answer)
        return {false, "the device keeper gave no answer"};
    if (*answer == renewed_answer)
        return {true, {}};
    // The space is part of the match: "ok /dev/lofi/1" yields "/dev/lofi/1", while "okay" falls
    // through to the last return.
    if (answer->starts_with(std::string(renewed_answer) + " "))
        return {true, answer->substr(renewed_answer.size() + 1)};
    if (answer->starts_with(refused_answer))
        return {false, answer->substr(refused_answer.size())};
    return {false, "the device keeper answered: " + *answer};
}

std::optional<std::string> renew_disk_devices(std::string_view disk)
{
    const auto answer = ask_device_keeper(std::string(renew_request) + std::string(disk));
    if (answer.ok)
        return std::nullopt;
    return answer.text;
}

} // namespace velmora
