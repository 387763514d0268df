#pragma once
// The payment kit's test driver. Scripted (the default), payments complete with the
// result the test chose, without a sheet; with the sheet on (setShowsSheet), the local
// form's sheet comes up and the test answers it as the member does (pay settles the
// charge at its settlement address). The charges and return URLs the app handed over
// are recorded.
#include "platform/kits/PaymentKit.h"

namespace rwa {

class PaymentKitDriver : public LocalPaymentKit {
    Q_OBJECT
public:
    PaymentKitDriver() = default;

    // The result of the next scripted payment (once; default "success"); without an
    // error the result's own error goes with it.
    void setNextResult(const QString& result, const PaymentError& error = {}) { m_next = std::make_pair(result, error); }
    // Payments show the local form's sheet instead of completing by script.
    void setShowsSheet(bool on) { m_sheetMode = on; }

    // Back to a new launch's state.
    void reset()
    {
        m_debug = false;
        m_scheme.clear();
        m_charges.clear();
        m_urls.clear();
        m_next.reset();
        m_sheetMode = false;
        if (m_sheet) delete m_sheet.data();
        m_dismissSheet = nullptr;
    }

    void createPayment(const QVariant& charge, const QString& urlScheme, Completion completion) override;
    bool handleOpenURL(const QUrl& url, Completion completion) override;

    QList<QVariant> charges() const { return m_charges; }
    QList<QUrl> handledURLs() const { return m_urls; }

protected:
    void present(const QVariantMap& charge, Completion completion) override;

private:
    QList<QVariant> m_charges;
    QList<QUrl> m_urls;
    std::optional<std::pair<QString, PaymentError>> m_next;
    bool m_sheetMode = false;
};

} // namespace rwa
