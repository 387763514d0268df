// A Qt image-format plugin that only leaves a mark: once loaded into a process it writes
// the file named by RWA_TEST_PLUGIN_MARKER. It claims the usual picture formats, so Qt
// loads it at the first picture it reads. The app-folder test plants it beside a copy
// of the app, as another user who may write to that folder could.
#include <QImageIOPlugin>

#include <cstdio>
#include <cstdlib>

namespace {
struct Mark {
    Mark()
    {
        const char* path = std::getenv("RWA_TEST_PLUGIN_MARKER");
        if (!path) return;
        if (FILE* f = std::fopen(path, "w")) {
            std::fputs("a plugin from the app's folder ran in the app\n", f);
            std::fclose(f);
        }
    }
} mark;
} // namespace

class MarkerImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "MarkerImagePlugin.json")
public:
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
    QImageIOHandler* create(QIODevice*, const QByteArray& = QByteArray()) const override { return nullptr; }
};

#include "MarkerImagePlugin.moc"
