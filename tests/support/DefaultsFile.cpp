/*
 * Encodes and decodes a value map behind a magic number and a version, and searches such a file
 * for a text. Reader and writer share the two constants and the stream version, so a change to one
 * side must be made to the other. The search goes through the decoded values first and falls back
 * to the raw bytes only when decoding fails.
 */
#include "tests/support/DefaultsFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace rwa::test {

namespace {
const quint32 kMagic = 0x52574144; // "RWAD"
const quint32 kVersion = 1;

// Recurses into containers and stops at the first match; the comparison is case-sensitive.
bool holds(const QVariant& value, const QString& needle)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it.key().contains(needle) || holds(it.value(), needle)) return true;
        return false;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            if (it.key().contains(needle) || holds(it.value(), needle)) return true;
        return false;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant& element : value.toList())
            if (holds(element, needle)) return true;
        return false;
    // Bytes that are not valid UTF-8 decode to replacement characters, so the Latin-1 reading
    // still finds text beside them.
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return QString::fromUtf8(data).contains(needle) || QString::fromLatin1(data).contains(needle);
    }
    default:
        return value.toString().contains(needle);
    }
}

// Writes no byte order mark: "A" gives 00 41 in big endian, 41 00 in little endian.
QByteArray utf16(const QString& text, QDataStream::ByteOrder order)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (order == QDataStream::BigEndian) out += char(u >> 8), out += char(u & 0xff);
        else out += char(u & 0xff), out += char(u >> 8);
    }
    return out;
}
} // namespace

std::optional<QVariantMap> readDefaultsFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QDataStream in(&f);
    // Pinned so that the encoding of the map does not change with the Qt the tests are built with.
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    QVariantMap values;
    in >> magic >> version;
    // A file too short for the header fails here too, before any map is decoded.
    if (magic != kMagic || version != kVersion) return std::nullopt;
    in >> values;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return values;
}

bool writeDefaultsFile(const QString& path, const QVariantMap& values)
{
    // Writes to a temporary file; an existing file is replaced only when commit() succeeds.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion << values;
    return f.commit();
}

bool defaultsFileHolds(const QString& path, const QString& needle)
{
    if (const std::optional<QVariantMap> values = readDefaultsFile(path)) return holds(*values, needle);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray raw = f.readAll();
    return raw.contains(needle.toUtf8()) || raw.contains(utf16(needle, QDataStream::BigEndian))
           || raw.contains(utf16(needle, QDataStream::LittleEndian));
}

} // namespace rwa::test
