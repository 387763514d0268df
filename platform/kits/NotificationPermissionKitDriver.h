#pragma once
// The notification permission's test driver: answers the scripted ways and counts the
// queries and the visits to the settings.
#include "platform/kits/NotificationPermissionKit.h"

namespace rwa {

class NotificationPermissionKitDriver : public NotificationPermissionKit {
    Q_OBJECT
public:
    void setAllowedTypes(Types types) { m_types = types; }
    Types allowedTypes() const override
    {
        ++m_queries;
        return m_types;
    }
    void openSettings() override { ++m_settingsOpened; }

    int queryCount() const { return m_queries; }
    int settingsOpenedCount() const { return m_settingsOpened; }

private:
    Types m_types = Types(Alert | Badge | Sound);
    mutable int m_queries = 0;
    int m_settingsOpened = 0;
};

} // namespace rwa
