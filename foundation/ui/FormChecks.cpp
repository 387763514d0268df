/*
 * Answers whether a form entry has the right shape, through one pattern rule per check that is
 * compiled on the first call and kept in a function static.
 */
#include "foundation/ui/FormChecks.h"

namespace rwa {

WholeTextRule::WholeTextRule(const QString& pattern) : m_expression(QRegularExpression::anchoredPattern(pattern))
{
    // An invalid pattern stops a debug build here; with asserts compiled out, it would match no
    // text.
    Q_ASSERT_X(m_expression.isValid(), "WholeTextRule", qPrintable(m_expression.errorString()));
}

bool WholeTextRule::matches(const QString& text) const
{
    return m_expression.match(text).hasMatch();
}

namespace formCheck {

bool isMobileNumber(const QString& text)
{
    static const WholeTextRule rule(QStringLiteral("1[358][0-9]{9}"));
    return rule.matches(text);
}

bool isSmsCode(const QString& text)
{
    static const WholeTextRule rule(QStringLiteral("[0-9]{6}"));
    return rule.matches(text);
}

bool isQQNumber(const QString& text)
{
    static const WholeTextRule rule(QStringLiteral("[1-9][0-9]{4,}"));
    return rule.matches(text);
}

} // namespace formCheck

} // namespace rwa
