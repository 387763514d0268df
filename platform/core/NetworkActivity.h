#pragma once
// The status-bar network-activity indicator: a plain on/off flag (a desktop has no
// status bar; the flag is shown by the window where it wants to).
#include <QObject>

namespace rwa {

class NetworkActivity : public QObject {
    Q_OBJECT
public:
    static NetworkActivity& shared();
    void setNetworkActivityIndicatorVisible(bool visible);
    bool isNetworkActivityIndicatorVisible() const { return m_visible; }
    int timesTurnedOn() const { return m_onCount; }
signals:
    void changed(bool visible);

private:
    bool m_visible = false;
    int m_onCount = 0;
};

} // namespace rwa
