#pragma once
// Reads the user-defaults file the way the store writes it (a versioned data stream
// of a value map, where texts are UTF-16), so that a test can say what the file
// holds: searching its raw bytes for UTF-8 text finds nothing whatever it holds.
#include <QString>
#include <QVariantMap>
#include <optional>

namespace rwa::test {

// The file's values, or nullopt when it is missing or not in the store's format.
std::optional<QVariantMap> readDefaultsFile(const QString& path);
// Writes `values` in the store's format (to plant a file as a faulty store would).
bool writeDefaultsFile(const QString& path, const QVariantMap& values);
// Whether any key or value of the file, at any depth (texts, numbers, data read as
// UTF-8 or Latin-1, lists, maps), contains `needle`. A file that cannot be read in
// the store's format is searched as raw bytes in UTF-8 and UTF-16.
bool defaultsFileHolds(const QString& path, const QString& needle);

} // namespace rwa::test
