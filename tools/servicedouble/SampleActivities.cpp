/*
 * Serves the information content: article lists and pages, strip pictures, questions and answers,
 * and the data for sharing the app. The texts sit in constant tables that the handlers only read,
 * so no lock is needed. installActivitySamples registers the pictures and then the handlers. A
 * client gets article ids and picture paths from the list reply, then asks for the article page by
 * id; infoStripPath names the pictures both when they are served and when they are listed, which
 * keeps the two in step.
 */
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
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QString>
#include <memory>
#include <mutex>

namespace rwa::dbl {

namespace {

std::string json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

struct Article {
    int id;
    const char* title;
    const char* shareImg;
    const char* body; // the article's text, paragraphs split by "\n"
};

struct CategoryList {
    int category;
    int pictures; // strip pictures, each listed and served
    // An initializer_list does not own its elements. It works here because the lists are namespace
    // constants, whose arrays live as long as the program; a CategoryList built inside a function
    // must not outlive it.
    std::initializer_list<Article> articles;
};

// Order and ids both matter. getInformation takes the list at index 4, category 9, for the member
// agreement, so new lists belong at the end. It also searches all lists by article id, so an id
// must not occur twice.
const CategoryList kLists[] = {
    {2,
     2,
     {{201, "注册与登录", "",
       "用手机号注册，收到短信验证码后设置密码，再填写昵称、性别和生日。\n之后选择学历、职业、收入和心仪的年龄范围，这些都可以在“"
       "我的档案”和“择偶条件”里随时修改。"},
      {202, "如何发出约会邀请", "/info/share_202.png",
       "在“推荐”里看到心仪的会员，点“约TA”即可发出邀请；也可以先放进“考虑中”，想好了再约。\n对方接受后，双方付款确认，专员会为你"
       "们安排餐厅和时间。"},
      {203, "约会安排流程", "",
       "邀请被接受后，请在剩余时间内完成付款。\n专员会在一个工作日内联系双方，确定餐厅与时间，并在“已确认”里通知你。约会当天凭约"
       "会ID到店即可。"}}},
    {4,
     1,
     {{401, "第一次约会穿什么", "",
       "干净、合身、舒适最重要。男士一件熨平的衬衫就很好，女士可以选择简单大方的连衣裙或针织衫。\n不必刻意打扮，让对方看到真实自"
       "然的你。"},
      {402, "聊天的十个话题", "",
       "旅行中最难忘的地方、最近在看的书或剧、小时候的梦想、周末的安排、喜欢的美食……\n多问开放式的问题，认真倾听，比准备好的段子"
       "更打动人。"}}},
    {5,
     3,
     {{501, "他们在珂维相遇", "/info/share_501.png",
       "小林和阿杰在一次周末徒步活动里认识，第一次约会在衡山路的花园餐厅。\n半年后，他们一起去了云南旅行，回来就见了双方父母。"},
      {502, "一年后的婚礼", "",
       "从第一次在茶室见面到走进婚礼，他们用了整整一年。\n新娘说，最打动她的是他每次约会都提前十分钟到。"},
      {503, "从陌生到相知", "",
       "两个都不太爱说话的人，因为同样喜欢老电影而有了聊不完的话题。\n现在他们每周五都会一起去看一场电影。"}}},
    {8,
     0,
     {{801, "媒体：珂维约会的慢节奏", "",
       "在快速配对盛行的今天，珂维约会坚持由专员为会员安排线下见面。\n“我们希望每一次见面都是认真的。”创始团队这样说。"}}},
    {9,
     0,
     {{901, "会员服务协议", "",
       "会员须提供真实、准确的个人资料，文明交友，不得发布违法或骚扰信息。\n违反协议的账号将被暂停使用。"},
      {902, "隐私政策", "",
       "我们只在为你安排约会所必需的范围内使用你的资料，不会向第三方出售。\n你可以随时在“隐私设定”中调整资料的公开范围。"}}},
};

// The pages of the fixed information categories.
struct FixedPage {
    int category;
    const char* title;
    const char* body;
};
// Category 1 has to stay in this table: the about handler uses its body for unknown categories and
// does not check that lookup for null.
const FixedPage kFixedPages[] = {
    {1, "关于——珂维约会",
     "珂维约会是一家专注线下约会的婚恋服务平台。\n每天为会员推荐合适的对象，由专员在合作餐厅安排第一次见面，让认识一个人变得简单"
     "而认真。"},
    {3, "团队介绍", "我们的团队由资深红娘、心理咨询师和产品工程师组成。\n每一位会员都有专属专员，从推荐到见面全程陪伴。"},
    {6, "我们的故事",
     "珂维约会诞生于上海的一间小咖啡馆。\n创始人相信，好的感情从一次认真的见面开始。至今已有数千对会员在这里相识。"},
    {10, "使用流程",
     "一、完善资料与择偶条件；二、每天查看推荐并发出邀请；三、对方接受后双方付款；四、专员安排餐厅与时间；五、按时赴约，约会后告"
     "诉我们感受。"},
};

const FixedPage* fixedPage(int category)
{
    for (const FixedPage& p : kFixedPages)
        if (p.category == category) return &p;
    return nullptr;
}

// When an article was written (and last changed a day later): some weeks ago, by its id.
QString published(const Article& a, int later)
{
    // The age is 14 to 53 days, counted from today, so the dates move along with the calendar.
    // Article 201 gives 201 % 40 = 1 and was written 15 days ago; with later = 1 the change date
    // is 14 days ago.
    const QDate day = QDate::currentDate().addDays(-(14 + a.id % 40) + later);
    return QDateTime(day, QTime(10, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int stripHeight(int category, int k)
{
    // Category 5 takes its heights from the shared table as far as that reaches. Other strips grow
    // by 40 per picture: 220, then 260.
    if (category == 5 && k < int(std::size(kStoryStripHeights))) return kStoryStripHeights[k];
    return 220 + 40 * k;
}

void servePicture(ServiceDouble& service, const std::string& path, int w, int h, int hue, const QString& text)
{
    // The captures are copies, so the drawing function does not depend on this call's arguments
    // still being there when it runs.
    serveDrawnOnce(service, path, [w, h, hue, text] {
        return drawLabelledPng(w, h, QColor::fromHsv(hue % 360, 110, 220), text, 28, QRect(0, 0, w, h));
    });
}

// A page with its title and paragraphs (the body's lines).
QString page(const QString& title, const QString& body)
{
    QString paragraphs;
    // Each line is escaped before it goes into its own paragraph, so table texts appear literally
    // and cannot add markup. Empty lines are dropped.
    for (const QString& line : body.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        paragraphs += QStringLiteral("<p>%1</p>").arg(line.toHtmlEscaped());
    // Both texts go into one arg call, which fills the placeholders in a single pass; a "%1" or
    // "%2" inside an article is therefore left alone.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;padding:12px;line-height:1.6\"><h3>%1</h3>%2</body></html>")
        .arg(title.toHtmlEscaped(), paragraphs);
}

} // namespace

std::string infoStripPath(int category, int k)
{
    // k counts from 0 but the file names from 1: category 2 with k = 0 gives
    // "/info/strip_2_1.png".
    return "/info/strip_" + std::to_string(category) + "_" + std::to_string(k + 1) + ".png";
}

void installActivitySamples(SampleWorld& world)
{
    ServiceDouble& service = world.service();
    const std::string prefix = world.photoPrefix();
    installActivityPages(world);

    // The pictures are served under the photo prefix, while the list reply names them without it.
    // Both loops run to list.pictures, so each listed picture has a handler.
    for (const CategoryList& list : kLists)
        for (int k = 0; k < list.pictures; ++k)
            servePicture(service, prefix + infoStripPath(list.category, k), 375, stripHeight(list.category, k),
                         list.category * 40 + k * 25, QStringLiteral("%1 / %2").arg(k + 1).arg(list.pictures));
    servePicture(service, prefix + "/info/appicon.png", 120, 120, 10, QStringLiteral("珂维"));

    service.onHandler("GET", "/v5/RWAInfo/GetRWAListInfo", [](const Request& r) {
        // A missing or non-numeric parameter becomes 0, which matches no list. The reply is then
        // still a success, with two empty arrays.
        const int category = std::atoi(r.param("RWAInformation").c_str());
        QJsonArray images, articles;
        for (const CategoryList& list : kLists) {
            if (list.category != category) continue;
            for (int k = 0; k < list.pictures; ++k)
                images.append(QJsonObject{{"Path", QString::fromStdString(infoStripPath(category, k))}});
            for (const Article& a : list.articles)
                articles.append(QJsonObject{{"ID", QString::number(a.id)},
                                            {"Title", QString::fromUtf8(a.title)},
                                            {"Info", QString()},
                                            {"Path", QString()},
                                            {"ShareImg", QString::fromUtf8(a.shareImg)},
                                            {"Status", "1"},
                                            {"CreateDate", published(a, 0)},
                                            {"CreateMan", "admin"},
                                            {"Modi_Date", published(a, 1)},
                                            {"Modi_Man", "admin"},
                                            {"RWAInformation", QString::number(category)}});
        }
        QJsonObject o{{"Status", true}, {"Message", ""}, {"ImageList", images}, {"AboutList", articles}};
        return Reply::json(json(o));
    });

    service.onHandler("GET", "/v5/rwainfo/GetQA", [](const Request&) {
        // Unlike the bodies given to page, these answers are HTML and go out with their tags,
        // including a script element in the fourth one.
        const char* qa[][2] = {
            {"珂维约会是什么？", "<p>珂维约会是一个<b>线下约会</b>服务，由红娘为您安排在合作餐厅见面。</p>"},
            {"如何认证身份？", "<p>在“我的”中进入<i>认证</i>，上传身份证照片，我们会在一个工作日内审核。</p>"},
            {"约会费用怎么算？", "<ul><li>约会双方各自支付餐费</li><li>活动按页面标价</li></ul>"},
            {"可以取消约会吗？", "<p>可以。在约会开始前24小时取消不收取费用。</p><script>document.title='x'</script>"},
            {"如何联系客服？", "<p>拨打客服电话 400-812-3456，或在“用户意见”中留言。</p>"},
        };
        QJsonArray list;
        // Ids follow the position in the table, 701 to 705 here, so inserting an entry renumbers
        // those after it.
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
        // A category without a page, such as 7, gets the general title with the body of category 1
        // instead of an error.
        const FixedPage* p = fixedPage(std::atoi(r.param("RWAInformation").c_str()));
        const QString title = p ? QString::fromUtf8(p->title) : QStringLiteral("珂维约会");
        const QString body = p ? QString::fromUtf8(p->body) : QString::fromUtf8(fixedPage(1)->body);
        return Reply::text(page(title, body).toStdString(), "text/html; charset=utf-8");
    });
    service.onHandler("GET", "/v5/rwainfo/getInformation", [](const Request& r) {
        const QString id = QString::fromStdString(r.param("ID"));
        const Article* article = nullptr;
        for (const CategoryList& list : kLists)
            for (const Article& a : list.articles)
                if (QString::number(a.id) == id) article = &a;
        // No article has the id 99. It borrows the first one of category 9, number 901, and gets
        // its own title below.
        if (id == QLatin1String("99")) article = &kLists[4].articles.begin()[0]; // the member agreement
        // An unknown id is answered with a readable page too, so the client always has something
        // to show.
        if (!article)
            return Reply::text(
                page(QStringLiteral("珂维约会"), QStringLiteral("这篇文章已下线，去看看其他内容吧。")).toStdString(),
                "text/html; charset=utf-8");
        const QString title = id == QLatin1String("99") ? QStringLiteral("APP会员协议") : QString::fromUtf8(article->title);
        return Reply::text(page(title, QString::fromUtf8(article->body)).toStdString(), "text/html; charset=utf-8");
    });
}

} // namespace rwa::dbl
