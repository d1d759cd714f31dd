#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace tarvel::test {

// An HTTP server on 127.0.0.1 at a free port, serving from its own thread until destroyed.
// Add handlers through server() before calling start().
//
// Replies go out as they are, never compressed: the engine asks for Brotli, and compressing
// each page here would spend the processors of the process under test (a benchmark measured
// this server taking a sixth of the machine while 20 tabs opened).
class LoopbackServer {
public:
    LoopbackServer() {
        // Enough threads for every connection a browser keeps open to a host and, as a proxy,
        // to many hosts: an idle kept-alive connection holds its thread for seconds.
        server_.new_task_queue = [] { return new httplib::ThreadPool(48); };
        server_.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            // The server's own request object, not a constant: what it asks is read from here.
            const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }

    // Takes a free port; url() is known from here on. start() binds when this was not called.
    void bind() {
        if (port_ == 0) {
            port_ = server_.bind_to_any_port("127.0.0.1");
        }
    }

    void start() {
        bind();
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace tarvel::test
