// An HTTP server on 127.0.0.1 inside a test: routes answer with a fixed status, body and
// headers, or hold their answer until the test releases them (a slow server).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
class Request;
class Response;
}  // namespace httplib

namespace testsupport {

class LocalHttpServer {
public:
    struct Answer {
        Answer(int status_ = 200, std::string body_ = {}, std::map<std::string, std::string> headers_ = {},
               bool held_ = false)
            : status(status_), body(std::move(body_)), headers(std::move(headers_)), held(held_) {}
        int status;
        std::string body;
        std::map<std::string, std::string> headers;
        bool held;  // waits until release() (or the server stops) before answering
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LocalHttpServer();
    ~LocalHttpServer();  // releases held answers, stops and joins

    // Routes GET `path` to `answer`; a later call for the same path changes the answer.
    void get(const std::string& path, Answer answer);
    void post(const std::string& path, Handler handler);
    void start();  // after the routes; returns once the server accepts connections
    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;
    void release();  // lets held answers go

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    std::map<std::string, int> hits_;
    std::map<std::string, Answer> answers_;
};

}  // namespace testsupport
