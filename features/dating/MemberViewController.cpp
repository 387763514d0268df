#include "features/dating/MemberViewController.h"

namespace rwa {

MemberViewController::MemberViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("约会反馈"));
}

MemberViewController::~MemberViewController() = default;

} // namespace rwa
