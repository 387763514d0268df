#pragma once
// The location of a partner restaurant ("约会地点"): the service answers with an HTML
// page, which a web view filling the screen shows. Opened with plain construction;
// the opener sets ServiceID (the restaurant's id) and pushes it without animation.
#include "platform/views/WebView.h"
#include "foundation/ui/OneBaseViewController.h"

#include <QPointer>
#include <QString>

namespace rwa {


class MapViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit MapViewController(QObject* parent = nullptr);
    ~MapViewController() override;

    QString ServiceID;

    // The page's web view, made when the answer arrives (null before and after a
    // failure or an answer that is no text).
    WebView* webView() const { return m_web; }

protected:
    void viewDidLoad() override;

private:
    void showPage(const QVariant& reply);

    QPointer<WebView> m_web;
};

} // namespace rwa
