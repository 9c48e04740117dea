/*
 * Listens on a Unix socket and serves one client per call: accept, check the peer's user, read one
 * line, act on the DeviceKeeper, send one line back. All this runs in the caller's thread, so the
 * caller's loop stands still meanwhile, and the receive time limit keeps a silent client from
 * holding it. A Failure from the keeper becomes a refusal to the client and does not end the
 * service.
 */
#include "renewal_service.h"

#include "failure.h"
#include "say.h"

#include "velmora/device_renewal.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora::sandbox {
namespace {

constexpr int backlog = 16;
// In bytes without the newline, and exclusive: 255 bytes and a newline pass, while a 256th byte
// ends the reading with no request.
constexpr std::size_t longest_request = 256;
// Applies to each recv, not to the request as a whole.
constexpr timeval request_time_limit{2, 0};

std::optional<std::string> read_request(int client)
{
    std::string line;
    char c = 0;
    while (line.size() < longest_request) {
        const auto got = recv(client, &c, 1, 0);
        // The client closed, an error came up, or the time limit passed; a line cut short is not
        // used.
        if (got <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line.push_back(c);
    }
    return std::nullopt;
}

bool from_root(int client)
{
    // The kernel fills in these credentials, so they do not rest on anything the client sends.
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == 0;
}

std::string handle(const std::string& request, DeviceKeeper& keeper)
{
    try {
        if (request.starts_with(renew_request)) {
            keeper.renew(request.substr(renew_request.size()));
            return std::string(renewed_answer);
        }
        // An attach answers with the new device's path after the success word, separated by a
        // space.
        if (request.starts_with(lofi_attach_request))
            return std::string(renewed_answer) + " " +
                   keeper.attach_file(request.substr(lofi_attach_request.size()));
        if (request.starts_with(lofi_detach_request)) {
            keeper.detach_file(request.substr(lofi_detach_request.size()));
            return std::string(renewed_answer);
        }
        return std::string(refused_answer) + "unknown request";
    } catch (const Failure& failure) {
        say(failure.what());
        return std::string(refused_answer) + failure.what();
    }
}

} // namespace

RenewalService::RenewalService()
    : listener_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
{
    if (!listener_)
        fail_with_errno("cannot make the device keeper's socket");
    std::error_code error;
    const std::filesystem::path path(device_keeper_socket);
    std::filesystem::create_directories(path.parent_path(), error);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, device_keeper_socket, sizeof address.sun_path - 1);
    // bind creates the socket's file under this mask, so group and others get no access from the
    // start. The old mask returns at once, as it holds for the whole process.
    const auto old_mask = umask(077);
    const int bound = bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(old_mask);
    if (bound != 0 || listen(listener_.get(), backlog) != 0)
        fail_with_errno(std::string("cannot listen on ") + device_keeper_socket);
}

void RenewalService::answer_one(DeviceKeeper& keeper)
{
    // The listener is non-blocking: if the client has already left, this fails at once instead of
    // stalling the caller.
    const UniqueFd client(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client)
        return;
    setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &request_time_limit,
               sizeof request_time_limit);
    std::string answer = std::string(refused_answer) + "only root may ask";
    if (from_root(client.get())) {
        const auto request = read_request(client.get());
        // Closes the connection without an answer.
        if (!request)
            return;
        answer = handle(*request, keeper);
    }
    answer += '\n';
    // MSG_NOSIGNAL turns a client that has hung up into an ignored error instead of a SIGPIPE.
    send(client.get(), answer.data(), answer.size(), MSG_NOSIGNAL);
}

} // namespace velmora::sandbox
