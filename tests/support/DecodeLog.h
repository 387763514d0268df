#pragma once
// What the image loader decoded while a DecodeLog lives: on which thread, and at what
// size. Tests of pictures decoded at the size shown read it to see that nothing was
// decoded on the main thread (with the real clock) or at the picture's full size.
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QThread>

#include "platform/core/ImageLoader.h"

namespace rwa::test {

class DecodeLog {
public:
    struct Entry {
        QThread* thread = nullptr;
        QSize size; // in pixels; invalid for bytes that were no picture
    };
    DecodeLog()
    {
        ImageLoader::setDecodeWatch([this](const QImage& decoded) {
            QMutexLocker lock(&m_mutex);
            m_entries.append({QThread::currentThread(), decoded.size()});
        });
    }
    ~DecodeLog() { ImageLoader::setDecodeWatch({}); }
    DecodeLog(const DecodeLog&) = delete;
    DecodeLog& operator=(const DecodeLog&) = delete;

    QList<Entry> entries()
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }
    QList<QThread*> threads()
    {
        QList<QThread*> out;
        for (const Entry& e : entries()) out << e.thread;
        return out;
    }
    QList<QSize> sizes()
    {
        QList<QSize> out;
        for (const Entry& e : entries()) out << e.size;
        return out;
    }
    // Whether any decode ran on the main thread.
    bool anyOnMainThread()
    {
        for (const Entry& e : entries())
            if (e.thread == QCoreApplication::instance()->thread()) return true;
        return false;
    }

private:
    QMutex m_mutex;
    QList<Entry> m_entries;
};

} // namespace rwa::test
