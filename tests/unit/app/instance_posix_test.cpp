#include "app/instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One server for the whole executable: it runs until the process ends, as in the reader.
class HandoffServer {
  public:
    static HandoffServer& get() {
        static HandoffServer server;
        return server;
    }

    // The next posted script, or "" after the wait.
    std::string next(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, wait, [&] { return !scripts_.empty(); })) {
            return "";
        }
        std::string script = scripts_.front();
        scripts_.pop_front();
        return script;
    }

    fs::path dir;

  private:
    ~HandoffServer() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    HandoffServer() {
        dir = fs::temp_directory_path() / ("quillory-instance-" + std::to_string(getpid()));
        fs::create_directories(dir);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        EXPECT_EQ(app::claim_single_instance(), app::InstanceRole::First);
        std::thread([this] {
            app::serve_handoffs([this](std::string script) {
                std::lock_guard lock(mutex_);
                scripts_.push_back(std::move(script));
                posted_.notify_all();
            });
        }).detach();
        // The socket appears once the server listens.
        for (int i = 0; i < 200 && !fs::exists(dir / "tervo-quillory" / "handoff.sock"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::string> scripts_;
};

TEST(SingleInstance, later_process_is_second_while_the_first_holds_the_lock) {
    HandoffServer& server = HandoffServer::get();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(app::claim_single_instance() == app::InstanceRole::Second ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto mode = fs::status(server.dir / "tervo-quillory").permissions();
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST(SingleInstance, hands_over_paths_and_drops_oversized_ones) {
    HandoffServer& server = HandoffServer::get();
    const fs::path doc = server.dir / "doc.md";
    std::ofstream(doc) << "# doc\n";
    const std::string expected = "window.openPath && window.openPath(\"" + doc.string() + "\");";

    // Over the limit: dropped whole, even though its start names the file.
    app::send_to_running_instance(doc.string() + std::string(5000, '\0'));
    // A missing file: dropped. The server still serves the next client.
    app::send_to_running_instance((server.dir / "missing.md").string());
    app::send_to_running_instance(doc.string() + std::string(2, '\0'));
    EXPECT_EQ(server.next(std::chrono::seconds(5)), expected);
    EXPECT_EQ(server.next(std::chrono::milliseconds(300)), "");
}

// The private folder is the first guard; the server's own check of the peer is the second. With
// the folder opened up on purpose, another user reaches the socket but is still not listened to.
TEST(SingleInstance, a_peer_of_another_user_is_not_listened_to) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs to act as another user";
    }
    constexpr uid_t other = 65534;
    HandoffServer& server = HandoffServer::get();
    const fs::path folder = server.dir / "tervo-quillory";
    const fs::path socket_path = folder / "handoff.sock";
    const fs::path doc = server.dir / "peer.md";
    std::ofstream(doc) << "# peer\n";
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(socket_path, fs::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(other) != 0 || setuid(other) != 0) {
            _exit(2);
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket_path.c_str());
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            _exit(3);
        }
        // The server may already have hung up on this peer, so the write can fail; it must not
        // end the child with SIGPIPE, and reaching the socket is what counts.
        const std::string path = doc.string();
        (void)send(fd, path.data(), path.size(), MSG_NOSIGNAL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(socket_path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the other user's client did not reach the socket: " << WEXITSTATUS(status);
    EXPECT_EQ(server.next(std::chrono::milliseconds(500)), "");

    // The same path from this user still arrives.
    app::send_to_running_instance(doc.string());
    EXPECT_EQ(server.next(std::chrono::seconds(5)),
              "window.openPath && window.openPath(\"" + doc.string() + "\");");
}

}  // namespace

namespace {

// Without XDG_RUNTIME_DIR the folder is /tmp/tervo-quillory-<uid>. One that someone else made
// first must not be used: the lock and the socket would be theirs to take over.
TEST(SingleInstance, refuses_a_fallback_folder_owned_by_someone_else) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs to act as another user";
    }
    constexpr uid_t other = 65534;
    const fs::path planted = "/tmp/tervo-quillory-" + std::to_string(other);
    fs::remove_all(planted);
    fs::create_directory(planted);  // owned by root, not by `other`
    fs::permissions(planted, fs::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("XDG_RUNTIME_DIR");
        if (setgid(other) != 0 || setuid(other) != 0) {
            _exit(2);
        }
        alarm(5);  // a server that did start would never return
        if (app::claim_single_instance() != app::InstanceRole::First) {
            _exit(3);
        }
        app::serve_handoffs([](std::string) {});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(planted)) << "nothing may be created in the planted folder";
    fs::remove_all(planted);
}

}  // namespace
