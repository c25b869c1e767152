/*
 * Serves the routes from a thread of its own while the test thread changes answers, counts hits
 * and releases held requests. One mutex guards the answers, the counts and the open flag that both
 * sides use.
 */
#include "support/LocalHttpServer.h"

#include <httplib.h>

#include <chrono>

namespace testsupport {

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LocalHttpServer::~LocalHttpServer() {
    // Must come first: a handler still waiting on a held answer would keep the join from
    // finishing.
    release();
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

void LocalHttpServer::get(const std::string& path, Answer answer) {
    {
        std::lock_guard lock(mutex_);
        const bool known = answers_.count(path) > 0;
        answers_.insert_or_assign(path, std::move(answer));
        // The handler looks its answer up at each request, so replacing the stored one is enough.
        if (known) return;
    }
    server_->Get(path, [this, path](const httplib::Request&, httplib::Response& res) {
        Answer answer;
        {
            std::unique_lock lock(mutex_);
            ++hits_[path];
            answer = answers_.at(path);
            // Waiting gives up the mutex, so other calls go on. The hit is already counted, and
            // the flag stays set, so later held answers do not wait.
            if (answer.held) released_.wait(lock, [this] { return open_; });
        }
        res.status = answer.status;
        for (auto& [name, value] : answer.headers) res.set_header(name, value);
        res.set_content(answer.body, "application/json");
    });
}

void LocalHttpServer::post(const std::string& path, Handler handler) {
    server_->Post(path, [this, path, handler](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
        }
        handler(req, res);
    });
}

void LocalHttpServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // This version has no wait-until-ready.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::url(const std::string& path) const {
    // The port is known only after start(); before that it is 0.
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LocalHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void LocalHttpServer::release() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    released_.notify_all();
}

}  // namespace testsupport
