/*
 * Defines the one MemberInfo getter that may change its object.
 */
#include "foundation/models/MemberInfo.h"

namespace rwa {

QString MemberInfo::Professional()
{
    if (m_Professional.isNull()) m_Professional = QStringLiteral("");
    return m_Professional;
}

} // namespace rwa
