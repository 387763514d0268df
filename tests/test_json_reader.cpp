// The JSON reader behind every reply: hostile bodies (deep nesting, huge numbers,
// bad bytes) and replies the sample service really serves, cut and mutated, each
// compared with what QJsonDocument makes of the same bytes.
#include <gtest/gtest.h>

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/JsonReader.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/ServiceDouble.h"
#include "tests/support/JsonCompare.h"
#include "tests/support/TestEnv.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <charconv>
#include <random>
#include <string>
#include <vector>

using namespace rwa;
using namespace rwa::test;

namespace {

// ---- replies of the sample service ------------------------------------------------

struct Ask {
    const char* method;
    std::string path;
    QUrlQuery form;
};

QUrlQuery form(std::initializer_list<std::pair<QString, QString>> items)
{
    QUrlQuery q;
    for (const auto& [k, v] : items) q.addQueryItem(k, v);
    return q;
}

// Every JSON body the sample service answers its paths with (sign-ins that pass
// and that are refused, lists, counts, the advertisement, the not-found reply).
std::vector<QByteArray> sampleReplies()
{
    dbl::ServiceDouble service;
    if (service.start() <= 0) return {};
    service.loadSampleData(service.root() + "/img");
    const dbl::SampleAccount& account = dbl::sampleAccount();
    const QString memberId = QString::number(account.memberId);
    const std::vector<Ask> asks = {
        {"GET", "/v5/Dating/MemberDatingJson", form({{"MemberID", memberId}})},
        {"GET", "/v5/Dating/GetMYMMatch", {}},
        {"GET", "/v5/AppSetting/AppFlashAd", {}},
        {"GET", "/v5/Member/GetMemberDigitalAngleJson", form({{"MemberID", memberId}})},
        {"POST", "/v5/Member/CheckLogin", form({{"MemberID", memberId}})},
        {"POST", "/v5/Member/CheckLogin", form({{"MemberID", "1"}})},
        {"POST", "/v5/Member/Login",
         form({{"username", QString::fromStdString(account.phone)}, {"password", QString::fromStdString(account.password)}})},
        {"POST", "/v5/Member/Login", form({{"username", "13800000000"}, {"password", "wrong"}})},
        {"POST", "/v5/Member/SocialLogin", form({{"OpenID", QString::fromStdString(dbl::sampleKnownSocialOpenIds().front())}})},
        {"POST", "/v5/Member/SocialLogin", form({{"OpenID", "unknown-open-id"}})},
        {"POST", "/v5/Member/RegisterDevice", form({{"MemberID", memberId}})},
        {"GET", "/v5/No/SuchPath", {}},
    };
    QNetworkAccessManager network;
    std::vector<QByteArray> bodies;
    for (const Ask& ask : asks) {
        QUrl url(QString::fromStdString(service.root() + ask.path));
        QNetworkReply* reply = nullptr;
        if (QString::fromLatin1(ask.method) == QLatin1String("GET")) {
            url.setQuery(ask.form);
            reply = network.get(QNetworkRequest(url));
        } else {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = network.post(request, ask.form.query(QUrl::FullyEncoded).toUtf8());
        }
        waitFor([reply] { return reply->isFinished(); }, 10000);
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        if (!body.isEmpty()) bodies.push_back(body);
    }
    service.stop();
    return bodies;
}

const std::vector<QByteArray>& corpus()
{
    static const std::vector<QByteArray> bodies = sampleReplies();
    return bodies;
}

// The reader and Qt agree on a body: both refuse it, or both read the same value;
// where they part, only for the reasons above.
void expectAgreement(const QByteArray& body, int* bothRead = nullptr, int* bothRefused = nullptr)
{
    const std::optional<QVariant> ours = JsonReader::readContainer(body);
    const std::optional<QVariant> qt = qtReading(body);
    if (ours && qt) {
        if (bothRead) ++*bothRead;
        EXPECT_TRUE(sameShape(*ours, *qt)) << body.toStdString();
        return;
    }
    if (!ours && !qt) {
        if (bothRefused) ++*bothRefused;
        return;
    }
    const QByteArray fixed = aligned(body);
    ASSERT_NE(fixed, body) << "reader " << (ours ? "reads" : "refuses") << " what Qt " << (qt ? "reads" : "refuses") << ": "
                           << body.toStdString();
    const std::optional<QVariant> oursFixed = JsonReader::readContainer(fixed);
    const std::optional<QVariant> qtFixed = qtReading(fixed);
    ASSERT_TRUE(oursFixed && qtFixed) << fixed.toStdString();
    EXPECT_TRUE(sameShape(*oursFixed, *qtFixed)) << fixed.toStdString();
}

// ---- mutations ------------------------------------------------------------------

class Mutator {
public:
    explicit Mutator(quint32 seed) : m_random(seed) {}

    QByteArray mutate(QByteArray body)
    {
        const int edits = 1 + pick(3);
        for (int e = 0; e < edits && !body.isEmpty(); ++e) {
            const qsizetype at = pick(int(body.size()));
            switch (pick(5)) {
            case 0:
                body[at] = char(body[at] ^ char(1 << pick(8)));
                break; // bit flip
            case 1:
                body.truncate(at);
                break; // truncation
            case 2:
                body.insert(at, insertion());
                break; // insertion
            case 3:
                body.remove(at, 1 + pick(8));
                break; // deletion
            default:
                duplicateKey(body, at);
                break; // duplicate key
            }
        }
        return body;
    }

private:
    int pick(int n) { return n <= 0 ? 0 : int(m_random() % quint32(n)); }

    QByteArray insertion()
    {
        static const QByteArray pieces[] = {
            "{",
            "}",
            "[",
            "]",
            ",",
            ":",
            "\"",
            "\\",
            "\\u",
            "\\ud800",
            "\\udc00",
            "\\ud83d\\ude00",
            "0",
            "-",
            ".",
            "e",
            "1e999",
            "1e-999",
            "-0.0000",
            "18446744073709551616",
            "123456789012345678901234567890",
            "null",
            "true",
            "fals",
            QByteArray(1, '\0'),
            "\x01",
            "\t",
            "\xC3",
            "\xE5\xBC",
            "\xFF",
            "\xED\xA0\x80",
            "  ",
            "\xEF\xBB\xBF",
            "[[[[",
            "]]]]",
            "{\"k\":",
        };
        if (pick(4) == 0) return QByteArray(1, char(pick(256)));
        return pieces[pick(int(std::size(pieces)))];
    }

    // Repeats the first key of an object at or after `from` at the object's start,
    // with another value: the object then holds the key twice.
    void duplicateKey(QByteArray& body, qsizetype from)
    {
        qsizetype open = body.indexOf("{\"", from);
        if (open < 0) open = body.indexOf("{\"");
        if (open < 0) return;
        const qsizetype keyEnd = body.indexOf('"', open + 2);
        if (keyEnd < 0) return;
        static const QByteArray values[] = {"0", "\"dup\"", "null", "[1,{}]", "-2.5"};
        const QByteArray key = body.mid(open + 1, keyEnd - open);
        const QByteArray pair = key + ':' + values[pick(int(std::size(values)))] + ',';
        // Before the original (which then wins) or after the whole object's first pair.
        if (pick(2) == 0) {
            body.insert(open + 1, pair);
        } else {
            const qsizetype comma = body.indexOf(',', keyEnd);
            if (comma > 0) body.insert(comma + 1, pair);
        }
    }

    std::mt19937 m_random;
};

} // namespace

// ---- the corpus ---------------------------------------------------------------------

TEST(JsonCorpusTest, SampleRepliesReadAsQtReadsThem)
{
    ASSERT_GE(corpus().size(), 10u);
    for (const QByteArray& body : corpus()) {
        SCOPED_TRACE(body.left(120).toStdString());
        const std::optional<QVariant> ours = JsonReader::readContainer(body);
        const std::optional<QVariant> qt = qtReading(body);
        ASSERT_TRUE(ours.has_value());
        ASSERT_TRUE(qt.has_value());
        EXPECT_TRUE(sameShape(*ours, *qt));
    }
}

TEST(JsonCorpusTest, EveryCutOfARealReplyIsRefused)
{
    for (const QByteArray& body : corpus()) {
        // Every cut short of the closing bracket (trailing white space may go).
        const qsizetype end = body.trimmed().size();
        ASSERT_EQ(body.indexOf(body.trimmed()), 0);
        for (qsizetype n = 0; n < end; ++n) {
            const QByteArray cut = body.left(n);
            ASSERT_FALSE(JsonReader::readContainer(cut).has_value()) << cut.toStdString();
            ASSERT_FALSE(qtReading(cut).has_value()) << cut.toStdString();
        }
    }
}

TEST(JsonCorpusTest, MutatedRepliesAgreeWithQt)
{
    ASSERT_FALSE(corpus().empty());
    Mutator mutator(20240611u);
    int bothRead = 0, bothRefused = 0;
    for (int round = 0; round < 6000; ++round) {
        const QByteArray& seed = corpus()[size_t(round) % corpus().size()];
        const QByteArray body = mutator.mutate(seed);
        expectAgreement(body, &bothRead, &bothRefused);
        if (HasFatalFailure()) return;
        // Whatever it is, the client hands the success callback a value, text or nothing.
        const QVariant handed = CKHttpCommunicate::parseReplyBody(body);
        EXPECT_TRUE(!handed.isValid() || handed.typeId() == QMetaType::QString || handed.typeId() == QMetaType::QVariantMap
                    || handed.typeId() == QMetaType::QVariantList);
    }
    // The mutations reach both sides: bodies that still read and bodies that do not.
    EXPECT_GT(bothRead, 300);
    EXPECT_GT(bothRefused, 1000);
}

TEST(JsonCorpusTest, RepeatedKeysKeepTheLastValueAsQtDoes)
{
    const QByteArray body = R"({"Status":true,"Message":"a","Status":false,"list":[{"k":1,"k":"x"}]})";
    const std::optional<QVariant> ours = JsonReader::readContainer(body);
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->toMap().value("Status"), QVariant(false));
    EXPECT_EQ(ours->toMap().value("list").toList().value(0).toMap().value("k"), QVariant(QStringLiteral("x")));
    expectAgreement(body);
}

// Lists of records: the keys and texts of one record are taken up again by the next where they match, and
// nowhere else. Each body reads as Qt reads it.
TEST(JsonCorpusTest, RecordsSharingKeysAndTextsReadAsQtDoes)
{
    const char* const bodies[] = {
        // the same keys and texts, then other texts, other keys, other orders, fewer and more members
        R"([{"a":"x","b":"y"},{"a":"x","b":"y"},{"a":"z","b":"y"},{"b":"x","a":"y"},{"a":"x"},{"a":"x","b":"y","c":"w"}])",
        // the same text under another key; a text and then no text at the same place
        R"([{"k":"v"},{"j":"v"},{"k":1},{"k":"v"},{"k":null},{"k":"v"},{"k":["v"]},{"k":{"k":"v"}}])",
        // texts that differ only in length or in their last byte; empty keys and texts; escapes
        R"([{"":"","t":"ab"},{"":"","t":"abc"},{"":"x","t":"abd"},{"\u0074":"ab","t\n":"\u00e9"},{"t":"\u00e9"}])",
        // records at the same depth under different parents, repeated keys inside a record
        R"({"p":[{"id":"1","n":{"x":"a"}}],"q":[{"id":"1","n":{"x":"b","x":"a"}}],"r":{"n":{"x":"a","y":"b"}}})",
        R"([{"会员":"上海","k":"上海"},{"会员":"上海","k":"杭州"},{"会":"上海"}])",
    };
    for (const char* text : bodies) {
        const QByteArray body(text);
        SCOPED_TRACE(text);
        ASSERT_TRUE(JsonReader::readContainer(body).has_value());
        expectAgreement(body);
    }
}

// ---- hostile bodies -----------------------------------------------------------------

namespace {

QByteArray repeated(const QByteArray& piece, int n)
{
    QByteArray out;
    out.reserve(piece.size() * n);
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

} // namespace

TEST(JsonHostileTest, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    constexpr int kDeep = 100000;
    const int limit = JsonReader::kMaxDepth;
    struct Case {
        const char* name;
        QByteArray body;
        bool reads;
    };
    const Case cases[] = {
        {"arrays", repeated("[", kDeep) + repeated("]", kDeep), false},
        {"objects", repeated("{\"a\":", kDeep) + "1" + repeated("}", kDeep), false},
        {"arrays and objects", repeated("[{\"a\":", kDeep / 2) + "1" + repeated("}]", kDeep / 2), false},
        {"unclosed arrays", repeated("[", kDeep), false},
        {"unclosed objects", repeated("{\"a\":", kDeep), false},
        {"more closing than opening", repeated("[", 10) + repeated("]", kDeep), false},
        {"arrays at the limit", repeated("[", limit) + repeated("]", limit), true},
        {"objects at the limit", repeated("{\"a\":", limit) + "1" + repeated("}", limit), true},
        {"objects past the limit", repeated("{\"a\":", limit + 1) + "1" + repeated("}", limit + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> ours = JsonReader::readContainer(c.body);
        EXPECT_EQ(ours.has_value(), c.reads);
        if (ours) {
            const std::optional<QVariant> qt = qtReading(c.body);
            ASSERT_TRUE(qt.has_value());
            EXPECT_TRUE(sameShape(*ours, *qt));
        }
    }
}

TEST(JsonHostileTest, HugeNumbersReadAsQtReadsThemOrAreRefused)
{
    struct Case {
        QByteArray body;
        bool reads;
    };
    const Case cases[] = {
        {"[18446744073709551615]", true},           // the largest unsigned 64-bit integer
        {"[18446744073709551616]", true},           // one more
        {"[-9223372036854775809]", true},           // one below the smallest signed one
        {"[123456789012345678901234567890]", true}, // far beyond 64 bits
        {"[" + QByteArray(300, '7') + "]", true},   // close to the largest double
        {"[" + QByteArray(400, '9') + "]", false},  // beyond it
        {"[1e400]", false},
        {"[-1e400]", false},
        {"[1.7976931348623157e308]", true},
        {"[1.8e308]", false},
        {"[0." + QByteArray(100000, '9') + "]", true},        // a long fraction rounds to 1
        {"[1" + QByteArray(100000, '0') + "e-100000]", true}, // a long mantissa scaled back to 1
        {"[" + QByteArray(100000, '1') + "]", false},         // a long integer
        {"[1e99999999999999999999]", false},                  // a long exponent
        {"{\"n\":1" + QByteArray(20, '0') + ".5}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.left(60).toStdString());
        const std::optional<QVariant> ours = JsonReader::readContainer(c.body);
        const std::optional<QVariant> qt = qtReading(c.body);
        ASSERT_EQ(ours.has_value(), c.reads);
        ASSERT_EQ(qt.has_value(), c.reads);
        if (ours) EXPECT_TRUE(sameShape(*ours, *qt));
    }
    // Past 64 bits an integer is a double, as in Qt.
    const auto big = JsonReader::readContainer("[18446744073709551616]");
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->toList().value(0).typeId(), QMetaType::Double);
    EXPECT_EQ(big->toList().value(0).toDouble(), 18446744073709551616.0);
}

TEST(JsonHostileTest, BadBytesAreRefused)
{
    const QByteArray cases[] = {
        // invalid UTF-8: overlong, encoded surrogate, past U+10FFFF, cut sequences, stray bytes
        "{\"a\":\"\xC0\xAF\"}",
        "{\"a\":\"\xE0\x80\xAF\"}",
        "{\"a\":\"\xED\xBF\xBF\"}",
        "{\"a\":\"\xF4\x90\x80\x80\"}",
        "{\"a\":\"\xF8\x88\x80\x80\x80\"}",
        "{\"a\":\"\xE5\xBC\"}",
        "{\"a\":\"\x80\"}",
        "{\"\xFE\":1}",
        "[1,\xFF]",
        "{\"a\":\"ok\"}\xC3",
        // escaped lone surrogates
        "{\"a\":\"\\ud83d\"}",
        "{\"a\":\"\\ude00x\"}",
        "{\"\\udbff\":1}",
        // NUL bytes: before, inside a string, between values, after the body
        QByteArray("\0{\"a\":1}", 8),
        QByteArray("{\"a\":\"x\0y\"}", 11),
        QByteArray("[1,\0 2]", 7),
        QByteArray("{\"a\":1}\0", 8),
        QByteArray("{\"a\":1}\0\0\0\0\0\0\0\0", 15),
        // other control characters inside strings
        "{\"a\":\"line\nbreak\"}",
        "{\"a\":\"tab\there\"}",
    };
    for (const QByteArray& body : cases) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_FALSE(JsonReader::readContainer(body).has_value());
        // The success callback never gets a half-read structure either.
        const QVariant handed = CKHttpCommunicate::parseReplyBody(body);
        EXPECT_TRUE(!handed.isValid() || handed.typeId() == QMetaType::QString);
    }
}
