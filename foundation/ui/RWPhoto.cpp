/*
 * Holds the sheet's title and three action titles, all fixed at construction; triggering an action
 * changes nothing.
 */
#include "foundation/ui/RWPhoto.h"

namespace rwa {

RWPhoto::RWPhoto(QObject* parent)
    : QObject(parent), m_title(QStringLiteral("请选择文件")),
      m_actions({QStringLiteral("照片图库"), QStringLiteral("拍照上传"), QStringLiteral("取消")})
{}

void RWPhoto::triggerAction(int index)
{
    Q_UNUSED(index); // the handlers are empty
}

} // namespace rwa
