/*
 * Finds files in the Qt resources under :/bundle/ and loads them as pixmaps or parsed JSON; a
 * failed lookup gives an empty path, a null pixmap or an invalid QVariant.
 */
#include "platform/Bundle.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>

namespace rwa {

QString Bundle::path(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String(".."))) return QString();
    const QString base = QStringLiteral(":/bundle/") + name;
    if (QFile::exists(base)) return base;
    // Tried in this order, so "logo" gives logo.png even when logo.jpg exists too.
    for (const char* ext : {".png", ".jpg", ".json", ".ttf"}) {
        const QString p = base + QLatin1String(ext);
        if (QFile::exists(p)) return p;
    }
    return QString();
}

QPixmap Bundle::image(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return *it;
    QPixmap pm;
    const QString p = path(name);
    if (!p.isEmpty()) pm.load(p);
    // Failures are stored as well, so a missing name is searched for once.
    cache.insert(name, pm);
    return pm;
}

bool Bundle::hasImage(const QString& name) { return !image(name).isNull(); }

QVariant Bundle::propertyList(const QString& name)
{
    // The .json name goes first, so a picture of the same name is not picked.
    QString p = path(name + QStringLiteral(".json"));
    if (p.isEmpty()) p = path(name);
    if (p.isEmpty()) return QVariant();
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly)) return QVariant();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError) return QVariant();
    return doc.toVariant();
}

} // namespace rwa
