#include "platform/core/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace rwa {

namespace {
Q_LOGGING_CATEGORY(translationsLog, "rwa.translations", QtWarningMsg)
} // namespace

bool installQtChineseTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // "qtbase" holds every text the widgets, dialogs and menus make; the umbrella "qt"
    // catalogue only points at it and the modules the app does not show texts from.
    auto translator = std::make_unique<QTranslator>(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qCInfo(translationsLog, "Qt's Chinese texts are not installed in %s", qPrintable(folder));
        return false;
    }
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    installed = translator.release();
    return true;
}

} // namespace rwa
