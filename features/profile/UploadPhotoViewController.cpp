/*
 * Offers two photo sources and hands the chosen one to the pick, edit and upload flow it creates.
 * The flow reports back through two callbacks: one tracks whether the picker is open, the other
 * leaves the screen after an upload. The picker state then decides whether disappearing posts the
 * notification.
 */
#include "features/profile/UploadPhotoViewController.h"

#include "features/profile/PickEditUploadFlow.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewTags.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

UploadPhotoViewController::UploadPhotoViewController(QObject* parent) : OneBaseViewController(parent)
{
    setUpPushedScreen(this);
    setTitle(QStringLiteral("上传照片"));
    m_flow = new pickEditUploadFlow(this);
    // Both callbacks capture this controller, which the flow receives as its constructor argument.
    // They are set here, before a button can start the flow.
    m_flow->pickerOpenChanged = [this](bool open) { m_isAlert = open; };
    m_flow->uploadSucceeded = [this] { goBackAction(); };
}

UploadPhotoViewController::~UploadPhotoViewController() = default;

bool UploadPhotoViewController::isCreame() const
{
    return m_flow->isCreame();
}

void UploadPhotoViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    // A timed page view "上传照片" (the title), on view to off view.
    setPageViewName(title());
    hiderightItem();
    QWidget* root = view();
    root->setObjectName(QStringLiteral("UploadPhotoViewController"));
    root->setAutoFillBackground(true);
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, QColor(242, 242, 240));
    root->setPalette(pal);

    auto* note = new QLabel(QStringLiteral("上传一张照片，让更多会员认识你"), root);
    note->setObjectName(QStringLiteral("uploadNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setGeometry(0, 160, 375, 40);

    const struct {
        const char* name;
        const char* title;
        int tag;
        int y;
    } buttons[] = {{"cameraButton", "拍照上传", 0, 240}, {"libraryButton", "照片图库", 1, 310}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.title), root);
        button->setObjectName(QLatin1String(b.name));
        // updatePhoto tells the buttons apart by this tag alone, so the tags in the table above
        // must match its test for 0.
        setTag(button, b.tag);
        button->setGeometry(40, b.y, 295, 44);
        button->setStyleSheet(
            QStringLiteral("QPushButton{background:#e0454f;color:white;border:none;border-radius:6px;font-size:16px;}"));
        connect(button, &QPushButton::clicked, this, [this, button] { updatePhoto(button); });
    }
}

void UploadPhotoViewController::updatePhoto(QPushButton* sender)
{
    // A null sender gives false, the same as the library button.
    m_flow->choose(sender && tagOf(sender) == 0);
}

void UploadPhotoViewController::goback(QObject*)
{
    if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(false);
}

void UploadPhotoViewController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    // The picker covering this screen also makes it disappear. While m_isAlert is set nothing is
    // posted, so the listeners do not go on before the member has finished choosing.
    if (!m_isAlert) NotificationCenter::defaultCenter().post(notify::kProposalsPrompt);
}

} // namespace rwa
