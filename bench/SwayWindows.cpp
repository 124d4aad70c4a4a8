/*
 * Speaks i3's IPC over a Unix socket to learn when a process's windows come and go. The
 * constructor connects, subscribes and checks the reply, so that afterwards waitFor can read
 * events from the same stream. send and receive frame the messages, and each message has to be
 * read whole, or the next header would be looked for in the wrong place.
 */
#include "SwayWindows.h"

#include "Processes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// i3's IPC, which sway speaks: "i3-ipc", the payload's length and the message type, both 32-bit
// in the machine's byte order, then the payload.
constexpr std::string_view magic = "i3-ipc";
// 6 bytes of magic and two 4-byte fields make 14.
constexpr std::size_t headerSize = magic.size() + 2 * sizeof(std::uint32_t);
constexpr unsigned subscribeType = 2;
// The top bit marks an event as opposed to a reply; the rest, 3, is the window event.
constexpr unsigned windowEventType = 0x80000003U;

// A stream socket may hand over fewer bytes than asked for, so this reads on until the span is
// full. An empty span returns at once, which covers a message without payload.
void readFully(int socket, std::span<char> into)
{
    while (!into.empty()) {
        const ssize_t got = read(socket, into.data(), into.size());
        if (got <= 0) {
            processes::fail("sway's IPC socket closed");
        }
        into = into.subspan(static_cast<std::size_t>(got));
    }
}
} // namespace

SwayWindows::SwayWindows()
{
    const char* path = std::getenv("SWAYSOCK");
    if (path == nullptr) {
        processes::fail("SWAYSOCK names no sway IPC socket");
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit too, hence >= and not >.
    if (std::strlen(path) >= sizeof(address.sun_path)) {
        processes::fail("SWAYSOCK is too long");
    }
    std::strncpy(static_cast<char*>(address.sun_path), path, sizeof(address.sun_path) - 1);
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto* generic = static_cast<const sockaddr*>(static_cast<const void*>(&address));
    if (socket_ < 0 || connect(socket_, generic, sizeof(address)) != 0) {
        processes::fail(std::string("cannot connect to sway at ") + path);
    }
    send(subscribeType, R"(["window"])");
    unsigned type = 0;
    std::string reply;
    // The reply to a request carries the request's own type, so anything but subscribeType here is
    // not the answer to the subscription.
    if (!receive(type, reply, std::chrono::seconds(10)) || type != subscribeType ||
        reply.find("true") == std::string::npos) {
        processes::fail("sway refused the subscription to window events: " + reply);
    }
}

SwayWindows::~SwayWindows()
{
    if (socket_ >= 0) {
        close(socket_);
    }
}

// Events that do not match are read and dropped, so a later call cannot find them: wait for
// changes in the order in which they happen.
bool SwayWindows::waitFor(const std::string& change, pid_t pid, std::chrono::milliseconds timeout)
{
    // A fixed deadline keeps other events from extending the wait: with a timeout of 1000 ms and
    // an unrelated event after 300 ms, the next receive gets about 700 ms.
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        unsigned type = 0;
        std::string payload;
        // The check on left also keeps a negative timeout from poll, which would then wait without
        // limit.
        if (left.count() <= 0 || !receive(type, payload, left)) {
            return false;
        }
        if (type != windowEventType) {
            continue;
        }
        // Text that does not parse gives an empty object, whose pid reads as 0 and so matches no
        // started process.
        const QJsonObject event =
            QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
        if (event.value(QStringLiteral("change")).toString().toStdString() == change &&
            event.value(QStringLiteral("container"))
                    .toObject()
                    .value(QStringLiteral("pid"))
                    .toInt() == pid) {
            return true;
        }
    }
}

void SwayWindows::send(unsigned type, const std::string& payload) const
{
    std::string message(magic);
    // Length first, then type: for the 10 characters of ["window"] the fields are 10 and 2, and
    // the whole message has 24 bytes.
    const std::array<std::uint32_t, 2> fields{static_cast<std::uint32_t>(payload.size()), type};
    message.append(std::string_view(
        static_cast<const char*>(static_cast<const void*>(fields.data())), sizeof(fields)));
    message += payload;
    if (write(socket_, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
        processes::fail("cannot write to sway's IPC socket");
    }
}

bool SwayWindows::receive(unsigned& type, std::string& payload,
                          std::chrono::milliseconds timeout) const
{
    pollfd ready{socket_, POLLIN, 0};
    // The timeout covers only the wait for the first bytes; after that the reads block until the
    // message is complete.
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    std::array<char, headerSize> header{};
    readFully(socket_, header);
    if (std::string_view(header.data(), magic.size()) != magic) {
        processes::fail("sway's IPC sent no i3-ipc message");
    }
    std::array<std::uint32_t, 2> fields{};
    // The fields begin at byte 6, which is not aligned for 32-bit access, so they are copied out.
    std::memcpy(fields.data(), header.data() + magic.size(), sizeof(fields));
    type = fields[1];
    payload.resize(fields[0]);
    readFully(socket_, payload);
    return true;
}
