#pragma once
// The app's terminal messages, one logging category per part. A part's messages are
// switched on by name with QT_LOGGING_RULES, e.g.
//   QT_LOGGING_RULES="rwa.api.debug=true"           every request and its outcome
//   QT_LOGGING_RULES="rwa.*.debug=true"             everything the app can say
//   QT_LOGGING_RULES="rwa.double.info=false"        the embedded service's codes off
// In normal use only warnings show (and the embedded service's codes, which a member
// registering against it needs). Categories of their own elsewhere: "rwa.webengine"
// (the web engine's warm-up), "rwa.webengine.gl" and "rwa.launcher" (library lines
// kept off the terminal, platform/core/QuietLog.h), "rwa.translations".
#include <QLoggingCategory>

namespace rwa {

Q_DECLARE_LOGGING_CATEGORY(lcApp)      // "rwa.app": the app's shell (tabs, launch, hand-overs)
Q_DECLARE_LOGGING_CATEGORY(lcScreens)  // "rwa.screens": the features' screens
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // "rwa.ui": the shared widgets and views
Q_DECLARE_LOGGING_CATEGORY(lcModels)   // "rwa.models": the models and the app state
Q_DECLARE_LOGGING_CATEGORY(lcApi)      // "rwa.api": the API client's requests
Q_DECLARE_LOGGING_CATEGORY(lcDouble)   // "rwa.double": the service double and embedded service
Q_DECLARE_LOGGING_CATEGORY(lcPush)     // "rwa.push": pushes and their hand-over
Q_DECLARE_LOGGING_CATEGORY(lcDb)       // "rwa.db": the local SQLite stores
Q_DECLARE_LOGGING_CATEGORY(lcKits)     // "rwa.kits": the device and service kits
Q_DECLARE_LOGGING_CATEGORY(lcStats)    // "rwa.stats": the statistics kit's page and event log
Q_DECLARE_LOGGING_CATEGORY(lcModules)  // "rwa.modules": the modules loaded at run time
Q_DECLARE_LOGGING_CATEGORY(lcInstance) // "rwa.instance": the one app per user and its hand-overs

} // namespace rwa
