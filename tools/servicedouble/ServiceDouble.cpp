#include "servicedouble/ServiceDouble.h"

#include "servicedouble/HttpLib.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/SampleWorldFile.h"

#include "platform/core/SystemThreads.h"

#include <algorithm>
#include <cctype>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace rwa::dbl {

namespace {

// The server's workers, made as requests come rather than all at start: a double that
// serves a few requests starts a few threads, and one under load grows to `max`.
class GrowingThreadPool : public httplib::TaskQueue {
public:
    explicit GrowingThreadPool(size_t max) : m_max(max) {}
    ~GrowingThreadPool() override = default;

    void enqueue(std::function<void()> fn) override
    {
        {
            std::lock_guard lock(m_mu);
            m_jobs.push_back(std::move(fn));
            // Every idle worker already has a job waiting for it: one more worker.
            if (m_idle < m_jobs.size() && m_threads.size() < m_max) m_threads.emplace_back([this] { work(); });
        }
        m_wake.notify_one();
    }

    void shutdown() override
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mu);
            m_shutdown = true;
            threads.swap(m_threads);
        }
        m_wake.notify_all();
        for (std::thread& t : threads) t.join();
    }

private:
    void work()
    {
        // The double stands in for a server far away: where it shares the app's cores (the
        // embedded service), its wake-ups must not take the processor from the app's turn.
        rwa::systemthreads::runAsBackground();
        std::unique_lock lock(m_mu);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_shutdown; });
            --m_idle;
            if (m_jobs.empty()) return; // shut down with nothing left to do
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t m_max;
    std::mutex m_mu;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    bool m_shutdown = false;
};

// Marks a reply whose Content-Type header must be dropped after httplib added its default.
const char* const kNoContentTypeMarker = "X-Service-Double-No-Content-Type";

// Holds the Content-Type of a reply the double compressed itself, out of httplib's
// sight until the reply is written (httplib would compress it once more).
const char* const kHeldContentTypeMarker = "X-Service-Double-Held-Content-Type";

// httplib compresses these types itself, with brotli at its best quality when the client
// accepts it: about a megabyte a second (seconds for a list of thousands of members), and
// a few megabytes of tables for every reply, however small. The double compresses them
// instead, with gzip at its fastest level (the client reads the same), from this size on;
// smaller ones and those for a client that takes no gzip go as they are.
constexpr size_t kCompressFrom = 1024;

// httplib adds these to the request headers itself; they were never sent.
bool isPseudoHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool startsWithIgnoringCase(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && equalsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// The types httplib would compress.
bool isCompressible(const std::string& contentType)
{
    if (contentType.rfind("text/", 0) == 0) return contentType != "text/event-stream";
    return contentType == "image/svg+xml" || contentType == "application/javascript" || contentType == "application/json"
           || contentType == "application/xml" || contentType == "application/xhtml+xml";
}

bool acceptsGzip(const httplib::Request& in)
{
    // "gzip" listed without "q=0" right after it.
    const std::string accepted = in.get_header_value("Accept-Encoding");
    for (size_t at = accepted.find("gzip"); at != std::string::npos; at = accepted.find("gzip", at + 4)) {
        const size_t end = accepted.find(',', at);
        const std::string entry = accepted.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::string compact;
        for (char c : entry)
            if (c != ' ') compact += c;
        if (compact == "gzip" || (compact.rfind("gzip;q=", 0) == 0 && std::strtod(compact.c_str() + 7, nullptr) > 0)) return true;
    }
    return false;
}

// The body as a gzip stream at zlib's fastest level; nothing when zlib fails.
std::optional<std::string> gzipFast(const std::string& body)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    std::string out(deflateBound(&z, uLong(body.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const size_t written = out.size() - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

std::string upper(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a space, %XX a byte (so UTF-8 sequences come out whole);
// a stray "%" stays as it is.
std::string formDecode(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::multimap<std::string, std::string> parseFormText(const std::string& text)
{
    std::multimap<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('&', pos);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(pos, end - pos);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            if (eq == std::string::npos) out.emplace(formDecode(pair), std::string());
            else out.emplace(formDecode(pair.substr(0, eq)), formDecode(pair.substr(eq + 1)));
        }
        pos = end + 1;
    }
    return out;
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

void parseCookies(const std::string& header, std::map<std::string, std::string>& cookies)
{
    size_t pos = 0;
    while (pos <= header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        const std::string item = trim(header.substr(pos, end - pos));
        const size_t eq = item.find('=');
        if (!item.empty() && eq != 0) {
            if (eq == std::string::npos) cookies[item] = std::string();
            else cookies[trim(item.substr(0, eq))] = trim(item.substr(eq + 1));
        }
        pos = end + 1;
    }
}

Request record(const httplib::Request& in)
{
    Request r;
    r.method = in.method;
    r.path = in.path;
    r.target = in.target;
    r.body = in.body;
    for (const auto& [name, value] : in.headers) {
        if (isPseudoHeader(name)) continue;
        r.headers.emplace(name, value);
        if (equalsIgnoringCase(name, "Cookie")) parseCookies(value, r.cookies);
    }
    r.contentType = r.header("Content-Type");

    if (const size_t q = in.target.find('?'); q != std::string::npos) {
        std::string query = in.target.substr(q + 1);
        if (const size_t hash = query.find('#'); hash != std::string::npos) query.resize(hash);
        r.query = parseFormText(query);
    }
    if (startsWithIgnoringCase(r.contentType, "application/x-www-form-urlencoded")) {
        r.form = parseFormText(in.body);
    } else if (startsWithIgnoringCase(r.contentType, "multipart/form-data")) {
        for (const auto& [name, part] : in.files) {
            if (part.filename.empty()) r.form.emplace(name, part.content);
            else r.files.push_back(FilePart{part.name, part.filename, part.content_type, part.content});
        }
    }
    return r;
}

std::string key(const std::string& method, const std::string& path)
{
    return upper(method) + ' ' + path;
}

struct Script {
    std::vector<Reply> replies;
    size_t next = 0;
    ServiceDouble::Handler handler;
};

} // namespace

// ---- Reply / Request ------------------------------------------------------

Reply Reply::json(std::string body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::text(std::string body, std::string contentType, int status)
{
    Reply r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    return r;
}

std::string Request::header(const std::string& name) const
{
    for (const auto& [k, v] : headers)
        if (equalsIgnoringCase(k, name)) return v;
    return {};
}

bool Request::hasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& kv) { return equalsIgnoringCase(kv.first, name); });
}

std::string Request::param(const std::string& name) const
{
    if (auto it = form.find(name); it != form.end()) return it->second;
    if (auto it = query.find(name); it != query.end()) return it->second;
    return {};
}

bool Request::hasParam(const std::string& name) const
{
    return form.count(name) > 0 || query.count(name) > 0;
}

// ---- ServiceDouble --------------------------------------------------------

struct ServiceDouble::Impl {
    mutable std::mutex mu;                   // everything below but the lifecycle members
    mutable std::condition_variable arrived; // a request was recorded
    std::condition_variable wake;            // releaseHung() or stop()
    std::map<std::string, Script> scripts;   // by "METHOD /path"
    Reply fallback = Reply::json(R"({"Status":false,"Message":"not found"})", 404);
    std::vector<Request> log;
    std::function<void(const Request&)> after; // runs after every request a handler answered
    bool stopping = false;
    std::uint64_t hangGeneration = 0;

    std::mutex life; // start() / stop()
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = -1;

    void handle(const httplib::Request& in, httplib::Response& out);
    // Makes the server, has `bind` give it its socket (returning the port, or -1) and serves.
    int startServing(const std::function<int(httplib::Server&)>& bind);
};

namespace {
// httplib's server serving on a socket that was bound and put to listen before it was made.
class AdoptingServer : public httplib::Server {
public:
    void adopt(int listeningSocket) { svr_sock_ = listeningSocket; }
};

// The loopback port a listening TCP socket is bound to, or -1 when it is none.
int listeningLoopbackPort(int fd)
{
    int listening = 0;
    socklen_t size = sizeof(listening);
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) return -1;
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET
        || ntohl(addr.sin_addr.s_addr) != INADDR_LOOPBACK)
        return -1;
    return ntohs(addr.sin_port);
}
} // namespace

void ServiceDouble::Impl::handle(const httplib::Request& in, httplib::Response& out)
{
    Request req = record(in);
    const std::string lookup = key(req.method == "HEAD" ? std::string("GET") : req.method, req.path);

    Reply reply;
    Handler handler;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mu);
        log.push_back(req);
        generation = hangGeneration;
        auto it = scripts.find(lookup);
        if (it == scripts.end()) {
            reply = fallback;
        } else if (it->second.handler) {
            handler = it->second.handler;
        } else if (!it->second.replies.empty()) {
            Script& s = it->second;
            reply = s.replies[std::min(s.next, s.replies.size() - 1)];
            if (s.next < s.replies.size()) ++s.next;
        } else {
            reply = fallback;
        }
    }
    arrived.notify_all();

    if (handler) {
        try {
            reply = handler(req);
        } catch (const std::exception& e) {
            reply = Reply::text(std::string("handler failed: ") + e.what(), "text/plain", 500);
        } catch (...) {
            reply = Reply::text("handler failed", "text/plain", 500);
        }
        std::function<void(const Request&)> then;
        {
            std::lock_guard lock(mu);
            then = after;
        }
        if (then) then(req);
    }

    if (reply.hang || reply.delayMs > 0) {
        std::unique_lock lock(mu);
        if (reply.hang) wake.wait(lock, [&] { return stopping || hangGeneration != generation; });
        if (reply.delayMs > 0) wake.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [&] { return stopping; });
    }

    out.status = reply.status;
    for (const auto& [name, value] : reply.headers) out.headers.emplace(name, value);
    if (reply.endless && !reply.body.empty()) {
        out.set_chunked_content_provider(reply.contentType,
                                         [this, body = std::move(reply.body)](size_t, httplib::DataSink& sink) {
                                             {
                                                 std::lock_guard lock(mu);
                                                 if (stopping) return false;
                                             }
                                             return sink.write(body.data(), body.size());
                                         });
        return;
    }
    // httplib's own compression never runs (see kCompressFrom).
    const bool compressible = isCompressible(reply.contentType) && !out.has_header("Content-Encoding");
    if (reply.contentType.empty()) {
        out.set_header(kNoContentTypeMarker, "1");
    } else if (compressible) {
        out.set_header(kHeldContentTypeMarker, reply.contentType);
        const bool worth = reply.body.size() >= kCompressFrom && !in.has_header("Range") && acceptsGzip(in);
        if (std::optional<std::string> compressed = worth ? gzipFast(reply.body) : std::nullopt) {
            out.set_header("Content-Encoding", "gzip");
            out.body = std::move(*compressed);
            return;
        }
    } else {
        out.set_header("Content-Type", reply.contentType);
    }
    out.body = std::move(reply.body);
}

ServiceDouble::ServiceDouble() : d(std::make_unique<Impl>())
{}

ServiceDouble::~ServiceDouble()
{
    stop();
    d.reset(); // the handlers that point into the worlds
}

int ServiceDouble::start(int port)
{
    return d->startServing([port](httplib::Server& server) {
        if (port == 0) return server.bind_to_any_port("127.0.0.1");
        if (port > 0 && server.bind_to_port("127.0.0.1", port)) return port;
        return -1;
    });
}

int ServiceDouble::startOnSocket(int listeningSocket)
{
    const int port = listeningSocket >= 0 ? listeningLoopbackPort(listeningSocket) : -1;
    bool adopted = false;
    const int started = d->startServing([&](httplib::Server& server) {
        if (port <= 0) return -1;
        static_cast<AdoptingServer&>(server).adopt(listeningSocket);
        adopted = true;
        return port;
    });
    if (!adopted && listeningSocket >= 0) ::close(listeningSocket);
    return adopted ? started : -1;
}

int ServiceDouble::Impl::startServing(const std::function<int(httplib::Server&)>& bind)
{
    std::lock_guard lifeLock(life);
    if (server) return port;

    std::unique_ptr<httplib::Server> made = std::make_unique<AdoptingServer>();
    httplib::Server* server = made.get();
    // One request per connection: no idle keep-alive connection can hold up stop().
    server->set_keep_alive_max_count(1);
    // An idle connection (a client that opened one and sent nothing) must not hold up stop().
    server->set_read_timeout(1, 500000);
    server->new_task_queue = [] { return new GrowingThreadPool(16); };
    // httplib's default is SO_REUSEPORT, which would let a second double share a busy
    // port silently; SO_REUSEADDR alone still allows rebinding right after a stop.
    server->set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    Impl* impl = this;
    const auto route = [impl](const httplib::Request& in, httplib::Response& out) { impl->handle(in, out); };
    const std::string any = ".*";
    server->Get(any, route);
    // A POST's body is read here: the library refuses a form over 8 KB before it routes
    // one (413), and the service takes a form of any length (a long self-introduction).
    server->Post(any, [impl](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& read) {
        httplib::Request req = in;
        bool complete = false;
        if (req.is_multipart_form_data()) {
            httplib::MultipartFormDataItems parts;
            complete = read(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back(part);
                    return true;
                },
                [&](const char* data, size_t length) {
                    if (!parts.empty()) parts.back().content.append(data, length);
                    return true;
                });
            for (const httplib::MultipartFormData& part : parts) req.files.emplace(part.name, part);
        } else {
            complete = read([&](const char* data, size_t length) {
                req.body.append(data, length);
                return true;
            });
            if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0)
                httplib::detail::parse_query_text(req.body, req.params);
        }
        if (!complete) {
            out.status = 400;
            return;
        }
        impl->handle(req, out);
    });
    server->Put(any, route);
    server->Patch(any, route);
    server->Delete(any, route);
    server->Options(any, route);
    server->set_post_routing_handler([](const httplib::Request&, httplib::Response& out) {
        if (out.has_header(kNoContentTypeMarker)) {
            out.headers.erase(kNoContentTypeMarker);
            out.headers.erase("Content-Type");
        }
        if (out.has_header(kHeldContentTypeMarker)) {
            const std::string type = out.get_header_value(kHeldContentTypeMarker);
            out.headers.erase(kHeldContentTypeMarker);
            out.headers.erase("Content-Type");
            out.set_header("Content-Type", type);
        }
    });

    const int bound = bind(*server);
    if (bound <= 0) return -1;

    {
        std::lock_guard lock(mu);
        stopping = false;
    }
    httplib::Server* raw = server;
    thread = std::thread([raw] {
        rwa::systemthreads::runAsBackground(); // as the workers
        raw->listen_after_bind();
    });
    // stop() only takes effect once the accept loop runs; wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    this->server = std::move(made);
    port = bound;
    return bound;
}

void ServiceDouble::stop()
{
    std::lock_guard life(d->life);
    if (!d->server) return;
    {
        std::lock_guard lock(d->mu);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->server->stop();
    if (d->thread.joinable()) d->thread.join();
    d->server.reset();
    d->port = -1;
}

bool ServiceDouble::isRunning() const
{
    std::lock_guard life(d->life);
    return d->server != nullptr;
}

int ServiceDouble::port() const
{
    std::lock_guard life(d->life);
    return d->port;
}

std::string ServiceDouble::root() const
{
    return "http://127.0.0.1:" + std::to_string(port());
}

void ServiceDouble::on(const std::string& method, const std::string& path, Reply r)
{
    onSequence(method, path, {std::move(r)});
}

void ServiceDouble::onSequence(const std::string& method, const std::string& path, std::vector<Reply> rs)
{
    std::lock_guard lock(d->mu);
    Script s;
    s.replies = std::move(rs);
    d->scripts[key(method, path)] = std::move(s);
}

void ServiceDouble::onHandler(const std::string& method, const std::string& path, Handler h)
{
    std::lock_guard lock(d->mu);
    Script s;
    s.handler = std::move(h);
    d->scripts[key(method, path)] = std::move(s);
}

ServiceDouble::Handler ServiceDouble::handlerFor(const std::string& method, const std::string& path) const
{
    std::lock_guard lock(d->mu);
    auto it = d->scripts.find(key(method, path));
    return it == d->scripts.end() ? Handler() : it->second.handler;
}

void ServiceDouble::remove(const std::string& method, const std::string& path)
{
    std::lock_guard lock(d->mu);
    d->scripts.erase(key(method, path));
}

std::vector<std::pair<std::string, std::string>> ServiceDouble::routes() const
{
    std::lock_guard lock(d->mu);
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [lookup, script] : d->scripts) {
        const size_t space = lookup.find(' ');
        out.emplace_back(lookup.substr(0, space), lookup.substr(space + 1));
    }
    return out;
}

void ServiceDouble::setFallback(Reply r)
{
    std::lock_guard lock(d->mu);
    d->fallback = std::move(r);
}

void ServiceDouble::serveFile(const std::string& path, std::string contentType, std::string bytes)
{
    on("GET", path, Reply::text(std::move(bytes), std::move(contentType)));
}

void ServiceDouble::releaseHung()
{
    {
        std::lock_guard lock(d->mu);
        ++d->hangGeneration;
    }
    d->wake.notify_all();
}

std::vector<Request> ServiceDouble::requests() const
{
    std::lock_guard lock(d->mu);
    return d->log;
}

std::vector<Request> ServiceDouble::requestsTo(const std::string& path) const
{
    std::lock_guard lock(d->mu);
    std::vector<Request> out;
    for (const auto& r : d->log)
        if (r.path == path) out.push_back(r);
    return out;
}

size_t ServiceDouble::requestCount() const
{
    std::lock_guard lock(d->mu);
    return d->log.size();
}

bool ServiceDouble::waitForRequests(size_t n, int timeoutMs) const
{
    std::unique_lock lock(d->mu);
    return d->arrived.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), [&] { return d->log.size() >= n; });
}

void ServiceDouble::clearRequests()
{
    std::lock_guard lock(d->mu);
    d->log.clear();
}

void ServiceDouble::loadSampleData(const std::string& imageRoot)
{
    auto world = std::make_unique<SampleWorld>(*this, imageRoot);
    installSampleData(*world);
    std::swap(m_world, world);
    // An earlier world goes only once the server is stopped: its handlers may still run.
    if (world) m_retiredWorlds.push_back(std::move(world));
}

bool ServiceDouble::loadSampleData(const std::string& imageRoot, const std::string& worldFile, bool startOver, std::string* note)
{
    auto file = std::make_shared<SampleWorldFile>();
    std::string why;
    const SampleWorldFile::Found found = file->open(worldFile, &why);
    loadSampleData(imageRoot);
    if (found == SampleWorldFile::Found::World && !startOver && !m_world->restore(file->saved())) {
        // A state that cannot be put back: the file goes aside and the sample world starts.
        file->setAside("a saved state cannot be read", &why);
        loadSampleData(imageRoot);
    }
    if (startOver) file->clear();
    const bool kept = file->isOpen();
    if (kept) m_world->keepIn(file);
    if (note) *note = why;
    return kept;
}

void ServiceDouble::setAfterHandler(std::function<void(const Request&)> after)
{
    std::lock_guard lock(d->mu);
    d->after = std::move(after);
}

SampleWorld* ServiceDouble::sampleWorld() const
{
    return m_world.get();
}

int ServiceDouble::unusedPort()
{
    // Bind a loopback socket to let the kernel pick a free port, then close it
    // without ever listening: connections to that port are refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    int port = -1;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

} // namespace rwa::dbl
