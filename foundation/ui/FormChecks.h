#pragma once
// The checks of what a member types into a form: a mobile number, an SMS code, a QQ
// number, and the rule they are made of. Every check takes the whole text. A pattern
// written as "^...$" is not enough: "$" also matches before a final line break, so a
// number pasted with the end of its line ("13800000000\n") would pass and be sent with
// the break. Digits are the ASCII ones; full-width digits, blanks and letters fail.
#include <QRegularExpression>
#include <QString>

namespace rwa {

// A rule that a text passes only when the pattern matches all of it, from its first
// character to its last (the pattern needs no "^" or "$"). Make it once, e.g. as a
// function's static.
class WholeTextRule {
public:
    explicit WholeTextRule(const QString& pattern);
    bool matches(const QString& text) const;

private:
    QRegularExpression m_expression;
};

namespace formCheck {

// A mobile number: eleven digits, "1" first, then 3, 5 or 8.
bool isMobileNumber(const QString& text);
// An SMS verification code: six digits.
bool isSmsCode(const QString& text);
// A QQ number: a digit 1 to 9 followed by at least four digits.
bool isQQNumber(const QString& text);

} // namespace formCheck

} // namespace rwa
