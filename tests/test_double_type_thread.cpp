// The double draws the type of its pictures on one thread of its own, whichever request
// thread asks: each font engine is then made once in the process, instead of once per
// request thread under the font database's lock that the app's own main thread needs
// for every text it lays out (the embedded double shares the app's process).
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePictures.h"

#include <QColor>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace rwa::dbl;

TEST(DoubleTypeThread, EveryAskersPictureIsDrawnOnTheOneThreadAndComesBackToIt)
{
    constexpr int kAskers = 4;
    std::mutex mu;
    std::set<QThread*> drawers;
    std::set<QThread*> askers;
    std::vector<QRgb> got(kAskers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kAskers; ++i) {
        threads.emplace_back([&, i] {
            {
                std::lock_guard lock(mu);
                askers.insert(QThread::currentThread());
            }
            const QImage picture = drawOnTypeThread([&, i] {
                {
                    std::lock_guard lock(mu);
                    drawers.insert(QThread::currentThread());
                }
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(QColor::fromHsv(i * 60, 200, 200));
                return image;
            });
            got[size_t(i)] = picture.pixel(1, 1);
        });
    }
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(drawers.size(), 1u) << "each request thread drew for itself";
    EXPECT_EQ(askers.count(*drawers.begin()), 0u);
    EXPECT_NE(*drawers.begin(), QThread::currentThread());
    for (int i = 0; i < kAskers; ++i) EXPECT_EQ(got[size_t(i)], QColor::fromHsv(i * 60, 200, 200).rgb()) << i;
}

TEST(DoubleTypeThread, ASamplePhotoDrawnThereIsTheSamePictureEveryTime)
{
    const SampleMember& member = sampleMembers().front();
    std::string first;
    std::thread asker([&] { first = drawSamplePhoto(member, 1); });
    asker.join();
    const QImage a = QImage::fromData(QByteArray::fromStdString(first), "PNG");
    const QImage b = QImage::fromData(QByteArray::fromStdString(drawSamplePhoto(member, 1)), "PNG");
    ASSERT_EQ(a.size(), QSize(240, 320));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == QImage::fromData(QByteArray::fromStdString(drawSamplePhoto(member, 2)), "PNG"));
}
