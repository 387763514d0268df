/*
 * Asks the service for a restaurant's location page by ServiceID and shows the HTML it gets back.
 * The request goes out once the view has loaded, so the opener must have set ServiceID by then.
 * Until a text reply arrives the screen holds only its title.
 */
#include "features/dating/MapViewController.h"

#include "features/dating/ConfirmedPieces.h"
#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/ServiceOrigins.h"
#include "foundation/models/AppState.h"
#include "platform/views/WebView.h"

namespace rwa {

MapViewController::MapViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setPageViewName(QStringLiteral("约会地点显示"));
}

MapViewController::~MapViewController() = default;

void MapViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("约会地点"));
    hiderightItem();

    // The reply can come after the screen is gone; the QPointer is null by then and the reply is
    // dropped.
    QPointer<MapViewController> self(this);
    const QVariantMap params{{QStringLiteral("MemberID"), memberIdText()}, {QStringLiteral("ServiceID"), ServiceID}};
    CKHttpCommunicate::createRequest(
        QStringLiteral("/Dating/getDatingLoction"), params, 1,
        [self](const QVariant& reply) {
            if (self) self->showPage(reply);
        },
        CKHttpCommunicate::clientMessageOnly());
}

void MapViewController::showPage(const QVariant& reply)
{
    // The answer is an HTML page, handed over as text; anything else (a JSON body,
    // nothing) leaves the screen empty under its title.
    if (reply.typeId() != QMetaType::QString || m_web) return;
    // A non-null m_web also makes a second reply a no-op, so the view gets one web view at most.
    m_web = new WebView(view());
    m_web->setObjectName(QStringLiteral("mapWebView"));
    m_web->setServiceOrigins(serviceOrigins());
    confirmed::fillParent(m_web, confirmed::kBarBottom);
    m_web->show();
    m_web->loadHtml(reply.toString(), QUrl());
}

} // namespace rwa
