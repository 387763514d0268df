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

    // The first over HTTP; each of the others answered by the double's own handler on a
    // thread of its own, as a server thread of its own would (the double's server serves
    // one request a connection, on whichever of its threads is free).
    const size_t drawnBefore = samplePicturesDrawn();
    std::vector<std::string> bodies(paths.size());
    httplib::Client client("127.0.0.1", service.port());
    auto first = client.Get(paths[0]);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    bodies[0] = first->body;
    for (size_t i = 1; i < paths.size(); ++i) {
        const ServiceDouble::Handler handler = service.handlerFor("GET", paths[i]);
        ASSERT_TRUE(handler) << paths[i];
        Request request;
        request.method = "GET";
        request.path = request.target = paths[i];
        std::thread server([&, i, request] { bodies[i] = handler(request).body; });
        server.join();
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        QImage picture;
        EXPECT_TRUE(picture.loadFromData(QByteArray::fromStdString(bodies[i]), "PNG"));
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
