#include "platform/core/LogCategories.h"

namespace rwa {

// Warnings show by default; the double's codes and the statistics log (when its kit
// setting turns it on) are information a user asked for.
Q_LOGGING_CATEGORY(lcApp, "rwa.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScreens, "rwa.screens", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "rwa.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcModels, "rwa.models", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApi, "rwa.api", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDouble, "rwa.double", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPush, "rwa.push", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDb, "rwa.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcKits, "rwa.kits", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStats, "rwa.stats", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModules, "rwa.modules", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "rwa.instance", QtWarningMsg)

} // namespace rwa
