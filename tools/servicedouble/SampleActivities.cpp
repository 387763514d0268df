#include "servicedouble/SampleActivities.h"

#include "servicedouble/SampleActivityPages.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SamplePictures.h"
#include "servicedouble/SampleWorld.h"
#include "servicedouble/ServiceDouble.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QString>
#include <memory>
#include <mutex>

namespace rwa::dbl {

namespace {

std::string json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }

struct Article {
    int id;
    const char* title;
    const char* shareImg;
};

struct CategoryList {
    int category;
    int pictures; // strip pictures served
    bool missing; // one more listed that is not served
    std::initializer_list<Article> articles;
};

const CategoryList kLists[] = {
    {2, 2, false, {{201, "注册与登录", ""}, {202, "如何发出约会邀请", "/info/share_202.png"}, {203, "约会安排流程", ""}}},
    {4, 1, false, {{401, "第一次约会穿什么", ""}, {402, "聊天的十个话题", ""}}},
    {5, 3, true, {{501, "他们在珂维相遇", "/info/share_501.png"}, {502, "一年后的婚礼", ""}, {503, "从陌生到相知", ""}}},
    {8, 0, false, {{801, "媒体：珂维约会的慢节奏", ""}}},
    {9, 0, false, {{901, "会员服务协议", ""}, {902, "隐私政策", ""}}},
};

int stripHeight(int category, int k)
{
    if (category == 5 && k < 3) return kStoryStripHeights[k];
    return 220 + 40 * k;
}

void servePicture(ServiceDouble& service, const std::string& path, int w, int h, int hue, const QString& text)
{
    serveDrawnOnce(service, path, [w, h, hue, text] {
        return drawLabelledPng(w, h, QColor::fromHsv(hue % 360, 110, 220), text, 28, QRect(0, 0, w, h));
    });
}

QString page(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;padding:12px\"><h3>%1</h3><p>%2</p></body></html>")
        .arg(title, body);
}

const char* fixedPageTitle(int category)
{
    switch (category) {
    case 1: return "关于——珂维约会";
    case 3: return "团队介绍";
    case 6: return "我们的故事";
    case 10: return "使用流程";
    default: return nullptr;
    }
}

} // namespace

std::string infoStripPath(int category, int k)
{
    return "/info/strip_" + std::to_string(category) + "_" + std::to_string(k + 1) + ".png";
}

void installActivitySamples(SampleWorld& world)
{
    ServiceDouble& service = world.service();
    const std::string prefix = world.photoPrefix();
    installActivityPages(world);

    for (const CategoryList& list : kLists)
        for (int k = 0; k < list.pictures; ++k)
            servePicture(service, prefix + infoStripPath(list.category, k), 375, stripHeight(list.category, k),
                         list.category * 40 + k * 25, QStringLiteral("%1 / %2").arg(k + 1).arg(list.pictures));
    servePicture(service, prefix + "/info/appicon.png", 120, 120, 10, QStringLiteral("珂维"));

    service.onHandler("GET", "/v5/RWAInfo/GetRWAListInfo", [](const Request& r) {
        const int category = std::atoi(r.param("RWAInformation").c_str());
        QJsonArray images, articles;
        for (const CategoryList& list : kLists) {
            if (list.category != category) continue;
            const int listed = list.pictures + (list.missing ? 1 : 0);
            for (int k = 0; k < listed; ++k) images.append(QJsonObject{{"Path", QString::fromStdString(infoStripPath(category, k))}});
            for (const Article& a : list.articles)
                articles.append(QJsonObject{{"ID", QString::number(a.id)},
                                            {"Title", QString::fromUtf8(a.title)},
                                            {"Info", QString()},
                                            {"Path", QString()},
                                            {"ShareImg", QString::fromUtf8(a.shareImg)},
                                            {"Status", "1"},
                                            {"CreateDate", "2016-05-01 10:00:00"},
                                            {"CreateMan", "admin"},
                                            {"Modi_Date", "2016-05-02 10:00:00"},
                                            {"Modi_Man", "admin"},
                                            {"RWAInformation", QString::number(category)}});
        }
        QJsonObject o{{"Status", true}, {"Message", ""}, {"ImageList", images}, {"AboutList", articles}};
        return Reply::json(json(o));
    });

    service.onHandler("GET", "/v5/rwainfo/GetQA", [](const Request&) {
        const char* qa[][2] = {
            {"珂维约会是什么？", "<p>珂维约会是一个<b>线下约会</b>服务，由红娘为您安排在合作餐厅见面。</p>"},
            {"如何认证身份？", "<p>在“我的”中进入<i>认证</i>，上传身份证照片，我们会在一个工作日内审核。</p>"},
            {"约会费用怎么算？", "<ul><li>约会双方各自支付餐费</li><li>活动按页面标价</li></ul>"},
            {"可以取消约会吗？", "<p>可以。在约会开始前24小时取消不收取费用。</p><script>document.title='x'</script>"},
            {"如何联系客服？", "<p>拨打客服电话 400-812-3456，或在“用户意见”中留言。</p>"},
        };
        QJsonArray list;
        int id = 701;
        for (const auto& e : qa)
            list.append(QJsonObject{{"ID", QString::number(id++)},
                                    {"Title", QString::fromUtf8(e[0])},
                                    {"Info", QString::fromUtf8(e[1])},
                                    {"RWAInformation", "7"}});
        return Reply::json(json(QJsonObject{{"Status", true}, {"Message", ""}, {"AboutList", list}}));
    });

    const std::string imageRoot = world.imageRoot();
    service.onHandler("GET", "/v5/AppSetting/ShareCorvani", [imageRoot](const Request&) {
        QJsonObject o{{"AppVersion", "2.1"},
                      {"DownloadUrl", "https://www.rwadating.com/app"},
                      {"AppIcon", QString::fromStdString(imageRoot + "/info/appicon.png")}};
        return Reply::json(json(o));
    });

    service.onHandler("GET", "/v5/rwainfo/about", [](const Request& r) {
        const int category = std::atoi(r.param("RWAInformation").c_str());
        const char* title = fixedPageTitle(category);
        const QString name = title ? QString::fromUtf8(title) : QStringLiteral("珂维约会");
        return Reply::text(page(name, QStringLiteral("信息分类 %1 的页面。").arg(category)).toStdString(),
                           "text/html; charset=utf-8");
    });
    service.onHandler("GET", "/v5/rwainfo/getInformation", [](const Request& r) {
        const QString id = QString::fromStdString(r.param("ID"));
        QString title = QStringLiteral("文章 %1").arg(id);
        for (const CategoryList& list : kLists)
            for (const Article& a : list.articles)
                if (QString::number(a.id) == id) title = QString::fromUtf8(a.title);
        if (id == QLatin1String("99")) title = QStringLiteral("APP会员协议");
        return Reply::text(page(title, QStringLiteral("文章 %1 的正文。").arg(id)).toStdString(), "text/html; charset=utf-8");
    });
}

} // namespace rwa::dbl
