/*
 * Tests fetchRemoteFile against servers that run inside the test process on the loopback
 * interface. The fixture answers ordinary requests through an HTTP server with fixed routes, while
 * a bare listening socket provides what such a server does not: silence, a refused port, and
 * bodies cut short or far too long. A fetch gives the whole body as a string, and the failures
 * tested here give an empty one, so a caller cannot tell them from a file that is really empty.
 */
#include "common/net/remote_file.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/loopback_server.h"

namespace tarvel {
namespace {

using namespace std::chrono_literals;

// A TCP socket on 127.0.0.1 that listens (so connecting succeeds) but never answers.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system choose a free one. getsockname then fills in the
        // chosen port, in network byte order.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(); }
    // Only lent out: the listener still owns the descriptor and closes it.
    int fd() const { return fd_; }
    // Setting fd_ to -1 makes a second call harmless. Without it the destructor would close the
    // same number again, which might by then belong to another file.
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class FetchRemoteFile : public testing::Test {
protected:
    void SetUp() override {
        server.server().Get("/plugin/cha/1.txt",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                noCache = request.get_header_value("Cache-Control") == "no-cache" &&
                                          request.get_header_value("Pragma") == "no-cache";
                                response.set_content("12\r\n新版本", "text/plain");
                            });
        server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        server.server().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/plugin/cha/1.txt");
        });
        server.server().Get("/large", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(4096, 'x'), "application/octet-stream");
        });
        server.server().Get("/binary", [](const httplib::Request&, httplib::Response& response) {
            // The explicit length 3 keeps the zero byte; from the bare literal the string would
            // end after a.
            response.set_content(std::string("a\0b", 3), "application/octet-stream");
        });
        server.start();
    }

    test::LoopbackServer server;
    // Written by the handler on a server thread and read by the test, hence atomic.
    std::atomic<bool> noCache{false};
};

TEST_F(FetchRemoteFile, GivesTheWholeBodyPastEveryCache) {
    EXPECT_EQ(fetchRemoteFile(server.url("/plugin/cha/1.txt")), "12\r\n新版本");
    EXPECT_TRUE(noCache);
    EXPECT_EQ(fetchRemoteFile(server.url("/binary")), std::string("a\0b", 3));
    // The route answers with a redirect, so getting the text shows that it was followed.
    EXPECT_EQ(fetchRemoteFile(server.url("/moved")), "12\r\n新版本");
}

TEST_F(FetchRemoteFile, GivesTheBodyWhateverTheStatus) {
    // The status is not reported, so an error page comes back just like a file. A caller has to
    // judge the content itself.
    EXPECT_EQ(fetchRemoteFile(server.url("/missing")), "not here");
}

TEST_F(FetchRemoteFile, BodyOverTheCapGivesEmpty) {
    // The cap is inclusive: 4096 bytes pass a cap of 4096. Over the cap the result is empty, not
    // the first 1000 bytes.
    EXPECT_EQ(fetchRemoteFile(server.url("/large"), {.maxBytes = 4096}).size(), 4096u);
    EXPECT_EQ(fetchRemoteFile(server.url("/large"), {.maxBytes = 1000}), "");
}

TEST(FetchRemoteFileFailures, RefusedPortAndBadAddressGiveEmpty) {
    // Opened only to learn a port number that was just free; once the socket is closed, connecting
    // to it is refused.
    SilentListener closed;
    const std::string url = closed.url();
    closed.close();
    EXPECT_EQ(fetchRemoteFile(url), "");
    EXPECT_EQ(fetchRemoteFile("not an address"), "");
    EXPECT_EQ(fetchRemoteFile("file:///etc/hostname"), "");
}

TEST(FetchRemoteFileFailures, SilentServerEndsAtTheTimeOut) {
    SilentListener silent;
    const auto start = std::chrono::steady_clock::now();
    // The kernel completes the connection from the listen queue without any accept, so the connect
    // time-out does not apply and the total one has to end the call.
    EXPECT_EQ(fetchRemoteFile(silent.url(), {.connectTimeout = 200ms, .totalTimeout = 300ms}), "");
    // Without the time-out this call would never return; the bound is generous on purpose.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// A server that answers one request with a header and then body bytes it writes itself.
void serveOnce(int listener, const std::string& header, std::size_t bodyBytes) {
    // Blocks until a client connects, so this function needs a thread of its own.
    const int client = ::accept(listener, nullptr, nullptr);
    char request[4096];
    (void)::recv(client, request, sizeof request, 0);
    (void)::send(client, header.data(), header.size(), MSG_NOSIGNAL);
    const std::string chunk(1 << 16, 'x');
    for (std::size_t sent = 0; sent < bodyBytes;) {
        const std::size_t n = std::min(chunk.size(), bodyBytes - sent);
        // MSG_NOSIGNAL turns a write to a closed connection into an error result. Otherwise
        // SIGPIPE would end the whole test process.
        if (::send(client, chunk.data(), n, MSG_NOSIGNAL) <= 0) {
            break;  // the client gave up
        }
        // send may take fewer than n bytes, so the loop advances by n only as an upper estimate of
        // what went out.
        sent += n;
    }
    ::close(client);
}

TEST(FetchRemoteFileFailures, CutOrEndlessBodiesGiveEmpty) {
    struct Case {
        const char* name;
        std::string header;
        std::size_t bodyBytes;
    };
    // The first case promises 1000 bytes and sends 10 before closing. The second names no length,
    // so the client's own limits must stop it before 100 × 2^20 = 104857600 bytes have arrived.
    const Case cases[] = {
        {"closed in the middle of the body",
         "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n", 10},
        {"100 MB without a length", "HTTP/1.0 200 OK\r\n\r\n", 100u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentListener listener;
        std::thread server(serveOnce, listener.fd(), c.header, c.bodyBytes);
        EXPECT_EQ(fetchRemoteFile(listener.url()), "");
        // Joined before the listener leaves scope, because the thread uses its descriptor.
        // Destroying a thread that is still joinable would also terminate the program.
        server.join();
    }
}

TEST_F(FetchRemoteFile, SeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 5; ++k) {
                // The comparison adds 1 for a correct body and 0 otherwise, so 8 threads with 5
                // fetches each must reach 40.
                good += fetchRemoteFile(server.url("/plugin/cha/1.txt")) == "12\r\n新版本";
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(good, 40);
}

}  // namespace
}  // namespace tarvel
