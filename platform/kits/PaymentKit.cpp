/*
 * Takes a charge, asks for an answer on a checkout sheet over the key window and turns it into a
 * result with its matching error. createPayment reads the charge and calls present, whose pay
 * button runs settle; the settlement result comes back through the sheet's own answer function.
 * handleOpenURL is the other road to a result: it matches the scheme kept by createPayment, takes
 * the sheet down through m_dismissSheet without an answer, and reports to the completion it was
 * given itself.
 */
#include "platform/kits/PaymentKit.h"

#include "platform/kits/KitSettings.h"
#include "platform/core/Scheduler.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Window.h"
#include "platform/core/OneShotBody.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <memory>

namespace rwa {

QVariant PaymentError::toVariant() const
{
    if (isEmpty()) return QVariant();
    return QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

namespace {

PaymentKit* g_installed = nullptr;

// The sheet's dimmed full-window backdrop. On the desktop, Escape answers as its
// "取消" does (not while a payment is under way); Enter presses nothing on it, nor on
// the screen under it.
class SheetBackdrop : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Clicks the real cancel button, so Escape runs the same handler as the mouse. The button is
    // disabled while a payment settles, and then this returns false and changes nothing.
    Q_INVOKABLE bool closeByEscape()
    {
        auto* cancel = findChild<QPushButton*>(QStringLiteral("paymentCancel"));
        if (!cancel || !cancel->isEnabled()) return false;
        cancel->click();
        return true;
    }
    Q_INVOKABLE bool pressByReturn() { return false; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    }
};

// A channel not listed is shown by its raw code, so the label is blank only when the charge names
// none.
QString channelName(const QString& channel)
{
    if (channel == QLatin1String("alipay")) return QStringLiteral("支付宝支付");
    if (channel == QLatin1String("wx")) return QStringLiteral("微信支付");
    if (channel == QLatin1String("bfb")) return QStringLiteral("百度钱包支付");
    if (channel == QLatin1String("upacp")) return QStringLiteral("银联支付");
    return channel;
}

// "amount" is in fen; "¥12.50".
QString amountText(const QVariant& amount)
{
    if (!isNumber(amount) && !isText(amount)) return QStringLiteral("¥--");
    const qint64 fen = readInteger(amount);
    if (fen < 0) return QStringLiteral("¥--");
    // The remainder is padded to two digits: 1205 gives 12 and 05, so "¥12.05", not "¥12.5".
    return QStringLiteral("¥%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

QNetworkAccessManager& network()
{
    // Held by pointer and never deleted, so its destructor does not run during static teardown,
    // when the application object may be gone.
    static QNetworkAccessManager* manager = new QNetworkAccessManager();
    return *manager;
}

} // namespace

PaymentKit& PaymentKit::shared()
{
    return g_installed ? *g_installed : LocalPaymentKit::instance();
}

void PaymentKit::install(PaymentKit* impl)
{
    g_installed = impl;
}

LocalPaymentKit& LocalPaymentKit::instance()
{
    static LocalPaymentKit* kit = new LocalPaymentKit();
    return *kit;
}

LocalPaymentKit::~LocalPaymentKit()
{
    // The sheet is a child of the window and would outlive the kit, while its handlers hold a
    // pointer to the kit.
    if (m_sheet) delete m_sheet.data();
}

// Any result other than "success" and "cancel" counts as a failure, so an unknown word still
// yields an error.
PaymentError PaymentKit::errorFor(const QString& result)
{
    if (result == QLatin1String("success")) return {};
    if (result == QLatin1String("cancel")) return {kErrorCancelled, QStringLiteral("支付已取消")};
    return {kErrorFailed, QStringLiteral("支付失败")};
}

std::optional<QVariantMap> PaymentKit::chargeObject(const QVariant& charge)
{
    if (isDictionary(charge)) return charge.toMap();
    if (isText(charge)) {
        // Broken JSON gives a null document and a JSON array is no object, so both end as nullopt.
        const QJsonDocument doc = QJsonDocument::fromJson(charge.toString().toUtf8());
        if (doc.isObject()) return doc.object().toVariantMap();
    }
    return std::nullopt;
}

bool LocalPaymentKit::settlementAllowed(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty()) return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    if (address.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}

void LocalPaymentKit::createPayment(const QVariant& charge, const QString& urlScheme, Completion completion)
{
    // Stored before the charge is checked, so even a refused charge changes the scheme that
    // handleOpenURL matches.
    m_scheme = urlScheme;
    const std::optional<QVariantMap> object = chargeObject(charge);
    if (!object) {
        const PaymentError error{kErrorInvalidCharge, QStringLiteral("无效的支付凭据")};
        if (completion) Scheduler::shared().async([completion, error] { completion(QStringLiteral("fail"), error); });
        return;
    }
    present(*object, std::move(completion));
}

void LocalPaymentKit::present(const QVariantMap& charge, Completion completion)
{
    // One sheet at a time: an earlier one ends as cancelled.
    if (m_sheet) {
        // The click runs the earlier sheet's answer, which reports "cancel" and clears m_sheet. On
        // a sheet that is already settling the button is disabled and the click does nothing; the
        // sheet is then deleted below, and its completion still gets the settlement result later.
        if (auto* cancel = m_sheet->findChild<QPushButton*>(QStringLiteral("paymentCancel"))) cancel->click();
        if (m_sheet) delete m_sheet.data();
    }
    Window* window = Application::shared().keyWindow();
    if (!window) {
        const PaymentError error = errorFor(QStringLiteral("fail"));
        if (completion) Scheduler::shared().async([completion, error] { completion(QStringLiteral("fail"), error); });
        return;
    }

    auto* backdrop = new SheetBackdrop(window);
    backdrop->setObjectName(QStringLiteral("paymentSheet"));
    backdrop->setProperty("rwaOverlay", true);
    backdrop->setProperty("rwaFillsWindow", true);
    backdrop->setGeometry(window->rect());

    auto* card = new QWidget(backdrop);
    card->setObjectName(QStringLiteral("paymentCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(
        QStringLiteral("#paymentCard { background: white; border-top-left-radius: 10px; border-top-right-radius: 10px; }"
                       "QPushButton { min-height: 44px; border-radius: 4px; font-size: 16px; }"
                       "#paymentPay { background: #1aad19; color: white; border: none; }"
                       "#paymentPay:disabled { background: #9ed99d; }"
                       "#paymentFail { background: white; color: #e64340; border: 1px solid #e64340; }"
                       "#paymentCancel { background: white; color: #555555; border: 1px solid #cccccc; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(10);
    auto label = [card, layout](const QString& name, const QString& text, int px, bool bold, const QString& colour) {
        auto* l = new QLabel(text, card);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        // The subject and an unknown channel come from the charge; plain text keeps QLabel from
        // rendering markup in them.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setPixelSize(px);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        layout->addWidget(l);
        return l;
    };
    label(QStringLiteral("paymentSheetTitle"), QStringLiteral("收银台"), 15, false, QStringLiteral("#888888"));
    label(QStringLiteral("paymentAmount"), amountText(charge.value(QStringLiteral("amount"))), 30, true,
          QStringLiteral("#222222"));
    label(QStringLiteral("paymentSubject"), charge.value(QStringLiteral("subject")).toString(), 14, false,
          QStringLiteral("#555555"));
    label(QStringLiteral("paymentChannel"), channelName(charge.value(QStringLiteral("channel")).toString()), 14, false,
          QStringLiteral("#555555"));
    QLabel* status = label(QStringLiteral("paymentStatus"), QString(), 13, false, QStringLiteral("#888888"));
    status->hide();

    auto* pay = new QPushButton(QStringLiteral("确认付款"), card);
    pay->setObjectName(QStringLiteral("paymentPay"));
    auto* fail = new QPushButton(QStringLiteral("模拟支付失败"), card);
    fail->setObjectName(QStringLiteral("paymentFail"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), card);
    cancel->setObjectName(QStringLiteral("paymentCancel"));
    for (QPushButton* b : {pay, fail, cancel}) layout->addWidget(b);

    // The sheet answers once; it goes when it has answered.
    auto done = std::make_shared<bool>(false);
    // The functions below can outlive the sheet, for instance while a settlement is under way; the
    // guard becomes null once the sheet is deleted.
    QPointer<QWidget> guard(backdrop);
    auto close = [this, guard] {
        if (!guard) return;
        // Cleared only while it still points to this sheet, so closing an older one cannot drop a
        // newer one.
        if (m_sheet == guard) m_sheet = nullptr;
        guard->hide();
        // This can run inside the click handler of a button on the sheet, so deleting at once
        // would destroy the signal's sender while it is emitting.
        guard->deleteLater();
    };
    // Marks the sheet as answered before closing it, so a settlement result that arrives
    // afterwards is dropped by answer.
    m_dismissSheet = [done, close] {
        *done = true;
        close();
    };
    // The first answer wins. The flag is shared by pointer because each handler holds its own copy
    // of this function.
    auto answer = [completion, done, close](const QString& result, const PaymentError& error) {
        if (*done) return;
        *done = true;
        close();
        if (completion) Scheduler::shared().async([completion, result, error] { completion(result, error); });
    };
    QObject::connect(cancel, &QPushButton::clicked, backdrop,
                     [answer] { answer(QStringLiteral("cancel"), errorFor(QStringLiteral("cancel"))); });
    QObject::connect(fail, &QPushButton::clicked, backdrop,
                     [answer] { answer(QStringLiteral("fail"), errorFor(QStringLiteral("fail"))); });
    QPointer<QPushButton> payAlive(pay), failAlive(fail), cancelAlive(cancel);
    QPointer<QLabel> statusAlive(status);
    QObject::connect(pay, &QPushButton::clicked, backdrop,
                     [this, charge, answer, done, payAlive, failAlive, cancelAlive, statusAlive] {
                         if (*done) return;
                         // Disabling the buttons stops a second settlement and also blocks cancel
                         // and Escape. Nothing enables them again, since the settlement result
                         // closes the sheet.
                         for (const QPointer<QPushButton>& b : {payAlive, failAlive, cancelAlive})
                             if (b) b->setEnabled(false);
                         if (statusAlive) {
                             statusAlive->setText(QStringLiteral("支付中…"));
                             statusAlive->show();
                         }
                         settle(charge, [answer](const QString& result, const PaymentError& error) { answer(result, error); });
                     });

    const int width = window->width();
    card->setFixedWidth(width);
    // The width must be fixed first, because the height of the wrapped labels depends on it. The
    // card then sits on the bottom edge: 420 high in a window of 800, it starts at 380.
    card->adjustSize();
    card->move(0, window->height() - card->height());
    backdrop->show();
    backdrop->raise();
    m_sheet = backdrop;
}

void LocalPaymentKit::settle(const QVariantMap& charge, Completion completion)
{
    // Strict parsing makes a malformed address invalid instead of repairing it, and
    // settlementAllowed then refuses it.
    const QUrl address(charge.value(QStringLiteral("settle_url")).toString(), QUrl::StrictMode);
    const QString id = charge.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || !settlementAllowed(address)) {
        const PaymentError error{kErrorInvalidCharge, QStringLiteral("无效的支付凭据")};
        if (completion) Scheduler::shared().async([completion, error] { completion(QStringLiteral("fail"), error); });
        return;
    }
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("id"), id);
    QNetworkReply* reply = sendBodyOnce(network(), request, "POST", form.toString(QUrl::FullyEncoded).toUtf8());
    // The provider's answer, or the time-out, ends the payment (once).
    auto ended = std::make_shared<bool>(false);
    QPointer<QNetworkReply> replyAlive(reply);
    // Aborting makes the reply emit finished with an error, so a time-out takes the same path
    // below as a provider's refusal and ends as "fail".
    const Scheduler::TaskId timeout = Scheduler::shared().after(kSettleTimeoutMs, [replyAlive] {
        if (replyAlive) replyAlive->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, id, completion, ended, timeout] {
        reply->deleteLater();
        if (*ended) return;
        *ended = true;
        Scheduler::shared().cancel(timeout);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // Success needs all four: no network error, status exactly 200, "paid" as a JSON true and
        // the same id sent back. The text "true" does not count, as toBool gives false for a
        // string, and an answer for another id fails.
        const bool paid = reply->error() == QNetworkReply::NoError && status == 200
                          && answer.value(QStringLiteral("paid")).toBool() && answer.value(QStringLiteral("id")).toString() == id;
        if (!completion) return;
        if (paid) completion(QStringLiteral("success"), {});
        else completion(QStringLiteral("fail"), errorFor(QStringLiteral("fail")));
    });
}

bool LocalPaymentKit::handleOpenURL(const QUrl& url, Completion completion)
{
    if (!url.isValid()) return false;
    // The configured scheme is asked for only when no payment has left one; if that is empty too,
    // no URL is claimed.
    const QString scheme = m_scheme.isEmpty()
                               ? KitSettings::require(KitSettings::PaymentScheme, QStringLiteral("Returns from payment apps"))
                               : m_scheme;
    if (scheme.isEmpty() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0 || url.host() != QLatin1String("pay"))
        return false;
    const QString result = QUrlQuery(url).queryItemValue(QStringLiteral("result"), QUrl::FullyDecoded);
    QString known = result;
    // A missing or unknown result still claims the URL but is reported as "fail", so
    // "?result=done" gives kErrorFailed.
    if (known != QLatin1String("success") && known != QLatin1String("cancel")) known = QStringLiteral("fail");
    // The payment app has answered: the sheet standing for it goes.
    if (m_sheet && m_dismissSheet) m_dismissSheet();
    m_dismissSheet = nullptr;
    // Called directly, before this function returns, unlike the sheet's answers, which go through
    // the Scheduler.
    if (completion) completion(known, errorFor(known));
    return true;
}

} // namespace rwa

#include "PaymentKit.moc"
