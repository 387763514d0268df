#pragma once
// The error a request to the service ends with, as handed to failure callbacks.
// Codes follow the usual URL-loading numbering so that callers can tell the cases
// apart (see NetworkErrorCode); `httpStatus` is the reply's status when one arrived
// (0 otherwise).
#include <QString>

namespace rwa {

namespace NetworkErrorCode {
constexpr int Unknown = -1;                  // anything not listed below
constexpr int Cancelled = -999;              // the request was cancelled
constexpr int BadURL = -1000;                // the URL text could not be made into a URL
constexpr int TimedOut = -1001;              // no complete reply within the time-out
constexpr int UnsupportedURL = -1002;        // a scheme the client does not speak
constexpr int CannotFindHost = -1003;        // the host name could not be resolved
constexpr int CannotConnectToHost = -1004;   // connection refused or host unreachable
constexpr int NetworkConnectionLost = -1005; // the connection dropped before the reply was complete
constexpr int TooManyRedirects = -1007;
constexpr int NotConnectedToInternet = -1009;   // no network at all
constexpr int BadServerResponse = -1011;        // a status outside 200 to 299
constexpr int CannotDecodeContentData = -1016;  // a content type the client does not accept
constexpr int CannotParseResponse = -1017;      // the reply was no valid HTTP
constexpr int DataLengthExceedsMaximum = -1103; // the body is larger than the client takes
constexpr int SecureConnectionFailed = -1200;   // TLS failed (certificate not trusted, handshake)
constexpr int CannotWriteToFile = -3003;        // a download could not be saved
} // namespace NetworkErrorCode

struct NetworkError {
    int code = NetworkErrorCode::Unknown;
    QString domain = QStringLiteral("RWAURLErrorDomain");
    QString message;
    int httpStatus = 0;
};

} // namespace rwa
