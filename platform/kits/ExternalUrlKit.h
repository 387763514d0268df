#pragma once
// Phone calls and web addresses handed to the desktop. Only "tel:", "http:" and
// "https:" addresses are handed on; any other scheme (files, scripts, settings pages,
// other apps) is refused. A phone number is turned into a "tel:" address only when it
// is made of the characters a dialler takes (digits, "+", "-", spaces, brackets, "*",
// "#", "," and ";"), so text from a reply can not smuggle in another address; a "tel:"
// address is handed on rebuilt from its checked number alone (no query, no fragment).
//
// Local form: QDesktopServices::openUrl. Tests install ExternalUrlKitDriver.
#include <QObject>
#include <QUrl>

namespace rwa {

class ExternalUrlKit : public QObject {
    Q_OBJECT
public:
    static ExternalUrlKit& shared();
    static void install(ExternalUrlKit* impl);

    // Whether `url` is of a scheme that is handed on, and well formed for it
    // (a number for "tel:", a host for the web).
    static bool isHandedOn(const QUrl& url);
    // Whether `text` reads, parsed strictly, as an absolute "http:" or "https:" address
    // with a host: the check for a web address that came as text in a reply.
    static bool isWebAddress(const QString& text);
    // The "tel:" address of a phone number; empty when the number is not one.
    static QUrl phoneUrl(const QString& number);

    // Hands `url` to the desktop (a "tel:" address rebuilt from its number); false when
    // refused or when the desktop did not take it.
    bool open(const QUrl& url);
    // Offers a call to `number`; false when the number is not one or the desktop refused.
    bool callPhone(const QString& number);

signals:
    // A refused address (scheme and all), for the log of whoever listens.
    void refused(const QUrl& url);

protected:
    // Hands on an address that passed the checks.
    virtual bool deliver(const QUrl& url) = 0;
};

class LocalExternalUrlKit : public ExternalUrlKit {
    Q_OBJECT
protected:
    bool deliver(const QUrl& url) override;
};

} // namespace rwa
