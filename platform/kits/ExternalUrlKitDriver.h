#pragma once
// The external URL kit's test driver: records what would have gone to the desktop and
// answers with a scripted result (taken by default).
#include "platform/kits/ExternalUrlKit.h"

#include <QList>

namespace rwa {

class ExternalUrlKitDriver : public ExternalUrlKit {
    Q_OBJECT
public:
    QList<QUrl> opened() const { return m_opened; }
    // The "tel:" addresses among them.
    QList<QUrl> calls() const;
    void setDesktopTakes(bool takes) { m_takes = takes; }
    void clear() { m_opened.clear(); }

protected:
    bool deliver(const QUrl& url) override;

private:
    QList<QUrl> m_opened;
    bool m_takes = true;
};

} // namespace rwa
