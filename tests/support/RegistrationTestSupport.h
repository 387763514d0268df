#pragma once
// Helpers of the registration tests: the toasts on a window (ShownToasts.h), a
// request's form field, and the keys of a form.
#include <QLabel>
#include <QSet>
#include <QString>
#include <QWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "servicedouble/ServiceDouble.h"
#include "tests/support/ShownToasts.h"

namespace rwa::test {

inline QString formOf(const dbl::Request& r, const std::string& key)
{
    return r.hasParam(key) ? QString::fromStdString(r.param(key)) : QString();
}

inline std::set<std::string> keysOf(const std::multimap<std::string, std::string>& form)
{
    std::set<std::string> keys;
    for (const auto& [k, v] : form) keys.insert(k);
    return keys;
}

// Replies of a service that answers badly or not at all: `stopServer` stands for a
// refused connection (the client is pointed at a closed port instead).
struct BrokenReply {
    const char* name;
    dbl::Reply reply;
    bool stopServer;
};

inline std::vector<BrokenReply> brokenReplies()
{
    dbl::Reply hang = dbl::Reply::json("{}");
    hang.hang = true;
    return {
        {"HTTP 500", dbl::Reply::json("{\"Status\":true}", 500), false},
        {"no JSON", dbl::Reply::text("<html>oops</html>", "text/html"), false},
        {"nulls", dbl::Reply::json("{\"Status\":null,\"Message\":null,\"MemberID\":null,\"rwaToken\":null}"), false},
        {"a list", dbl::Reply::json("[1,2]"), false},
        {"time-out", hang, false},
        {"refused connection", dbl::Reply::json("{}"), true},
    };
}

} // namespace rwa::test
