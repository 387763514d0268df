// A real HTTP server on loopback that stands in for the matchmaking service:
// it records every request and answers with scripted replies. Tests start one
// on a free port; the demo app runs one with sample data as its default service.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rwa::dbl {

class SampleWorld;

// One scripted answer.
struct Reply {
    int status = 200;
    std::string contentType = "application/json"; // empty: no Content-Type header at all
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // e.g. {"SecurityStatus","false"}
    int delayMs = 0;                                          // real delay before answering; cut short by stop()
    bool hang = false;                                        // hold the request open until releaseHung() or stop()
    bool endless = false; // the body sent over and over, chunked, until the client goes or stop()

    static Reply json(std::string body, int status = 200);
    static Reply text(std::string body, std::string contentType = "text/plain", int status = 200);
};

// A multipart part that carries a filename.
struct FilePart {
    std::string name, filename, contentType, content;
};

// One recorded request.
struct Request {
    std::string method, path, body, contentType;     // path without query, percent-decoded
    std::string target;                              // the request target as sent (path and query)
    std::multimap<std::string, std::string> query;   // decoded query parameters
    std::multimap<std::string, std::string> form;    // decoded urlencoded body, or the text parts of a multipart body
    std::multimap<std::string, std::string> headers; // header names as sent
    std::map<std::string, std::string> cookies;      // from the Cookie header(s)
    std::vector<FilePart> files;                     // multipart parts that carry a filename

    std::string header(const std::string& name) const; // case-insensitive, "" when absent
    bool hasHeader(const std::string& name) const;
    std::string param(const std::string& name) const; // form first, then query; "" when absent
    bool hasParam(const std::string& name) const;
};

class ServiceDouble {
public:
    using Handler = std::function<Reply(const Request&)>;

    ServiceDouble();
    ~ServiceDouble(); // stops the server
    ServiceDouble(const ServiceDouble&) = delete;
    ServiceDouble& operator=(const ServiceDouble&) = delete;

    // Binds 127.0.0.1 only; port 0 picks a free port. Returns the port, or -1.
    // While running, a second call returns the running port.
    int start(int port = 0);
    // Serves on a loopback TCP socket that is already bound and listening, and takes it
    // (closes it when stopping, or at once when it cannot serve on it). Returns its port,
    // or -1 (also when already running).
    int startOnSocket(int listeningSocket);
    // Releases hung and delayed requests and joins the server threads; safe to call twice.
    void stop();
    bool isRunning() const;
    int port() const;         // -1 when not running
    std::string root() const; // "http://127.0.0.1:<port>"

    // Scripts by method (GET, POST, PUT, DELETE, PATCH; case-insensitive) and exact path.
    // Each call replaces any earlier script for the same method and path.
    void on(const std::string& method, const std::string& path, Reply r);
    void onSequence(const std::string& method, const std::string& path,
                    std::vector<Reply> rs);                                        // one per request, the last repeats
    void onHandler(const std::string& method, const std::string& path, Handler h); // runs on a server thread
    void remove(const std::string& method, const std::string& path);
    // The handler installed for a method and path (empty when none, or when scripted
    // replies answer it): an area that shares a path with another passes on what it
    // does not answer itself.
    Handler handlerFor(const std::string& method, const std::string& path) const;
    // Every scripted method and path, as {"METHOD", "/path"}, in order of method and path.
    std::vector<std::pair<std::string, std::string>> routes() const;
    void setFallback(Reply r); // unscripted paths; default 404 {"Status":false,"Message":"not found"}
    void serveFile(const std::string& path, std::string contentType, std::string bytes); // GET (and HEAD)
    void releaseHung(); // lets every request that is hanging now answer

    std::vector<Request> requests() const; // arrival order, a copy
    std::vector<Request> requestsTo(const std::string& path) const;
    size_t requestCount() const;
    // Blocks the calling thread until n requests have arrived or the time is up.
    // Requests are recorded on arrival, before any delay or hang.
    // For non-Qt threads only: it does not run an event loop.
    bool waitForRequests(size_t n, int timeoutMs) const;
    void clearRequests();

    // Sample members and their photos for the demo. imageRoot is the URL prefix
    // clients put before photo paths; its path part (e.g. "/img", or none for a host
    // whose clients put its bare root there) is where the photos are served.
    // Calling it again starts a new sample world.
    void loadSampleData(const std::string& imageRoot);
    // The sample world kept in a SQLite file (the embedded service's): a world saved
    // there before is found again, and every answered request writes what it changed.
    // `startOver` forgets the saved world. A file that is damaged or cannot be read is
    // moved aside and the sample world starts, with `note` saying so. False when no
    // file can be kept at all (the world then lives in memory).
    bool loadSampleData(const std::string& imageRoot, const std::string& worldFile, bool startOver, std::string* note);
    // Runs after every request a handler answered, on the server thread that answered it.
    void setAfterHandler(std::function<void(const Request&)> after);
    // The members and state of the sample data; null before loadSampleData().
    SampleWorld* sampleWorld() const;

    // A loopback port with nothing listening on it.
    static int unusedPort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<SampleWorld> m_world;                      // the destructor drops d (the handlers) first
    std::vector<std::unique_ptr<SampleWorld>> m_retiredWorlds; // earlier worlds whose handlers were replaced
};

} // namespace rwa::dbl
