// The double's sample pictures carry type. Qt opens a face's file (FreeType's
// FT_New_Face, which this program stands in front of) once per thread that draws in it,
// holding its font database's process-wide lock, which the app's main thread takes for
// every text it lays out. Inside the app, every server thread that drew a picture opened
// the faces again (the Chinese collection: 25-50 ms each time), and the screen asking
// for the pictures waited. The pictures are drawn on one thread: each face is opened
// once, however many server threads ask.
#include "servicedouble/HttpLib.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePainter.h"
#include "servicedouble/ServiceDouble.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace rwa::dbl;

namespace {

struct FaceOpens {
    std::mutex mu;
    // (file, face index) -> the threads that opened it, off the main thread.
    std::map<std::pair<std::string, long>, std::vector<std::thread::id>> offMain;
};

FaceOpens& faceOpens()
{
    static FaceOpens opens;
    return opens;
}

} // namespace

extern "C" {
// FreeType's FT_New_Face(FT_Library, const char*, FT_Long, FT_Face*): Qt opens a font
// file's face through it.
int FT_New_Face(void* library, const char* path, long index, void** face)
{
    using Real = int (*)(void*, const char*, long, void**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "FT_New_Face"));
    const int error = real(library, path, index, face);
    const QCoreApplication* app = QCoreApplication::instance();
    if (error == 0 && path && app && QThread::currentThread() != app->thread()) {
        std::lock_guard lock(faceOpens().mu);
        faceOpens().offMain[{path, index}].push_back(std::this_thread::get_id());
    }
    return error;
}
}

namespace {

TEST(SamplePictureFaces, EachFaceIsOpenedOnceHoweverManyServerThreadsDrawPictures)
{
    ServiceDouble service;
    ASSERT_GT(service.start(), 0);
    service.loadSampleData(service.root() + "/img");

    // Pictures with type: the launch advertisement, member photos (drawn by the common
    // sample data) and the information area's icon (drawn by an area of its own).
    std::vector<std::string> paths{"/img" + sampleAdvertisementPath(), "/img/info/appicon.png"};
    for (const SampleMember& m : sampleMembers())
        if (paths.size() < 6) paths.push_back("/img" + m.photoPaths.front());

    // A connection each, kept open: each holds a server thread of its own, which then
    // answers that connection's picture.
    std::vector<std::unique_ptr<httplib::Client>> clients;
    for (size_t i = 0; i < paths.size(); ++i) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", service.port());
        client->set_keep_alive(true);
        ASSERT_TRUE(client->Get("/no-such-path"));
        clients.push_back(std::move(client));
    }
    const size_t drawnBefore = samplePicturesDrawn();
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        auto reply = clients[i]->Get(paths[i]);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        QImage picture;
        EXPECT_TRUE(picture.loadFromData(QByteArray::fromStdString(reply->body), "PNG"));
        EXPECT_FALSE(picture.isNull());
    }
    EXPECT_EQ(samplePicturesDrawn(), drawnBefore + paths.size() - 1) << "each picture drawn once (the icon is not counted)";

    std::lock_guard lock(faceOpens().mu);
    ASSERT_FALSE(faceOpens().offMain.empty()) << "the pictures' type opened no face";
    std::set<std::thread::id> threads;
    for (const auto& [face, openers] : faceOpens().offMain) {
        EXPECT_EQ(openers.size(), 1u) << face.first << " #" << face.second << " opened " << openers.size() << " times";
        threads.insert(openers.begin(), openers.end());
    }
    EXPECT_EQ(threads, std::set<std::thread::id>{painterThreadId()});
}

} // namespace
