// Single instance on POSIX desktops: an exclusive flock on a lock file and a Unix socket beside
// it, both in a private per-user folder ($XDG_RUNTIME_DIR/tervo-quillory, else a 0700 folder
// under /tmp that this user owns). Each connection carries one path; only peers running as the
// same user are listened to, since the socket is a way into the running reader.

#include "app/handoff.h"
#include "app/instance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

constexpr auto accept_retry_pause = std::chrono::milliseconds(200);
// A client that connects and then stalls must not hold up later hand-offs for ever.
constexpr int read_timeout_seconds = 5;

// The folder exists, is a real directory (not a link), belongs to us and nobody else may enter.
bool is_private_folder(const std::string& folder) {
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        return false;
    }
    return true;
}

std::optional<std::string> make_private_folder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    if (!is_private_folder(folder)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> instance_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        if (auto folder = make_private_folder(std::string(runtime) + "/tervo-quillory")) {
            return folder;
        }
    }
    return make_private_folder("/tmp/tervo-quillory-" + std::to_string(geteuid()));
}

std::optional<sockaddr_un> socket_address() {
    const auto folder = instance_folder();
    if (!folder) {
        return std::nullopt;
    }
    const std::string path = *folder + "/handoff.sock";
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool peer_is_same_user(int connection) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
           length == sizeof(cred) && cred.uid == geteuid();
}

// Reads the whole message; nullopt when reading fails or it is longer than the limit.
std::optional<std::string> read_message(int connection) {
    timeval timeout{read_timeout_seconds, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string message;
    char buffer[max_handoff_message + 1];
    for (;;) {
        const ssize_t n = read(connection, buffer, sizeof(buffer));
        if (n == 0) {
            return message;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        message.append(buffer, static_cast<std::size_t>(n));
        if (message.size() > max_handoff_message) {
            return std::nullopt;
        }
    }
}

}  // namespace

InstanceRole claim_single_instance() {
    const auto folder = instance_folder();
    if (!folder) {
        return InstanceRole::First;
    }
    const std::string path = *folder + "/instance.lock";
    // Held open for the rest of the process: the lock ends with it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return InstanceRole::First;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held_elsewhere = errno == EWOULDBLOCK;
        close(fd);
        return held_elsewhere ? InstanceRole::Second : InstanceRole::First;
    }
    return InstanceRole::First;
}

void send_to_running_instance(const std::string& path) {
    const auto address = socket_address();
    if (!address) {
        return;
    }
    // Non-blocking: a busy or absent server loses the path rather than holding this start.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) {
        std::size_t sent = 0;
        while (sent < path.size()) {
            const ssize_t n = send(fd, path.data() + sent, path.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
    }
    close(fd);
}

void serve_handoffs(std::function<void(std::string)> post_script) {
    const auto address = socket_address();
    if (!address) {
        return;
    }
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0) {
        return;
    }
    // Only the lock holder serves, so a socket file left here belongs to an ended instance.
    unlink(address->sun_path);
    if (bind(server, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        listen(server, 16) != 0) {
        close(server);
        return;
    }
    for (;;) {
        const int connection = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno != EINTR) {
                std::this_thread::sleep_for(accept_retry_pause);
            }
            continue;
        }
        if (peer_is_same_user(connection)) {
            if (const auto message = read_message(connection)) {
                if (auto script = handoff_script(*message)) {
                    post_script(std::move(*script));
                }
            }
        }
        close(connection);
    }
}

}  // namespace app
