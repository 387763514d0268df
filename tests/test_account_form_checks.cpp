// The checks of a mobile number, an SMS code and a QQ number that every form shares, and
// the forms' own check methods, which must give the shared answer on every text.
#include <gtest/gtest.h>

#include "features/account/BindViewController.h"
#include "features/account/EmailViewController.h"
#include "features/account/ForgetPasswordViewController.h"
#include "features/account/LoginViewController.h"
#include "features/account/NumberCell.h"
#include "features/account/RegisterViewController.h"
#include "features/activities/FreeDatingCell.h"
#include "features/common/IdentityForm.h"
#include "features/common/RWAlretView.h"
#include "foundation/ui/FormChecks.h"

#include <functional>

using namespace rwa;

namespace {

// One text with the answer that each of the three checks must give for it. The flags are
// independent: "13800000000" is a mobile number and also fits the QQ rule, while "123456" fits
// both the code and the QQ rule.
struct Case {
    // Goes into the failure trace, so that texts differing only in blanks or line breaks can be
    // told apart.
    const char* what;
    QString text;
    // The rows fill these by position, so reordering them would silently give each row's answers
    // to other checks. "000000" is {false, true, false}: six digits make a code, but the leading 0
    // rules out a QQ number.
    bool mobile, code, qq;
};

// Gives the full-width form of a text of ASCII digits. Such characters count as digits for
// QChar::isDigit, so a check built on that test would wrongly accept them. The input must be a
// non-null string; an empty one gives an empty QString.
QString fullWidth(const char* ascii)
{
    QString out;
    // The distance from '0' is added to U+FF10, the full-width zero: '3' becomes 0xFF10 + 3 =
    // U+FF13. Nothing here checks that the character is a digit.
    for (const char* c = ascii; *c; ++c) out += QChar(0xFF10 + (*c - '0'));
    return out;
}

// The table is shared by the test of the checks and the test of the forms, so a row added here is
// tried on both.
const std::vector<Case>& cases()
{
    // Built on the first call and kept until the program ends, which keeps the returned reference
    // valid for every caller.
    static const std::vector<Case> all = {
        // mobile numbers: "1", then 3, 5 or 8, then nine digits
        {"a 13 number", QStringLiteral("13800000000"), true, false, true},
        {"a 15 number", QStringLiteral("15912345678"), true, false, true},
        {"an 18 number", QStringLiteral("18812345678"), true, false, true},
        {"a line break after it", QStringLiteral("13800000000\n"), false, false, false},
        {"a CR LF after it", QStringLiteral("13800000000\r\n"), false, false, false},
        {"a line break before it", QStringLiteral("\n13800000000"), false, false, false},
        {"a line break inside", QStringLiteral("138000\n00000"), false, false, false},
        {"a leading blank", QStringLiteral(" 13800000000"), false, false, false},
        {"a trailing blank", QStringLiteral("13800000000 "), false, false, false},
        {"a trailing tab", QStringLiteral("13800000000\t"), false, false, false},
        {"blanks inside", QStringLiteral("138 0000 0000"), false, false, false},
        {"a letter", QStringLiteral("1380000000a"), false, false, false},
        {"letters only", QStringLiteral("abcdefghijk"), false, false, false},
        {"ten digits", QStringLiteral("1380000000"), false, false, true},
        {"twelve digits", QStringLiteral("138000000000"), false, false, true},
        {"a 14 number", QStringLiteral("14712345678"), false, false, true},
        {"a 17 number", QStringLiteral("17712345678"), false, false, true},
        {"not 1 first", QStringLiteral("23800000000"), false, false, true},
        {"a country code", QStringLiteral("+8613800000000"), false, false, false},
        {"full-width digits", fullWidth("13800000000"), false, false, false},
        {"one full-width digit", QStringLiteral("1380000000") + QChar(0xFF10), false, false, false},
        {"nothing", QString(), false, false, false},
        // codes: six digits
        {"a code", QStringLiteral("123456"), false, true, true},
        {"a code of zeros", QStringLiteral("000000"), false, true, false},
        {"a code and a line break", QStringLiteral("123456\n"), false, false, false},
        {"a code and a blank", QStringLiteral("123456 "), false, false, false},
        {"a blank and a code", QStringLiteral(" 123456"), false, false, false},
        {"five digits", QStringLiteral("12345"), false, false, true},
        {"seven digits", QStringLiteral("1234567"), false, false, true},
        {"a code with a letter", QStringLiteral("12345a"), false, false, false},
        {"a full-width code", fullWidth("123456"), false, false, false},
        {"an Arabic-Indic code", QString::fromUtf16(u"\u0661\u0662\u0663\u0664\u0665\u0666"), false, false, false},
        // QQ numbers: a digit 1 to 9, then at least four digits
        {"the shortest QQ number", QStringLiteral("10000"), false, false, true},
        {"a QQ number of four digits", QStringLiteral("1234"), false, false, false},
        {"a QQ number with 0 first", QStringLiteral("01234"), false, false, false},
        {"a QQ number and a line break", QStringLiteral("12345\n"), false, false, false},
        {"a full-width QQ number", fullWidth("12345"), false, false, false},
    };
    return all;
}

} // namespace

TEST(FormChecks, EachCheckTakesTheWholeTextOfAsciiDigits)
{
    for (const Case& c : cases()) {
        // The trace lasts for one pass of the loop. EXPECT_EQ does not stop the test, so several
        // rows can fail in one run, each under its own label.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(formCheck::isMobileNumber(c.text), c.mobile);
        EXPECT_EQ(formCheck::isSmsCode(c.text), c.code);
        EXPECT_EQ(formCheck::isQQNumber(c.text), c.qq);
    }
}

// A rule matches all of the text, whichever alternative does; "^" and "$" in the pattern
// change nothing.
TEST(FormChecks, AWholeTextRuleMatchesAllOfTheTextWithAnyAlternative)
{
    // With "a|ab" on "ab", a search that settles for the first alternative finds only "a"; the
    // rule must go on to the second. "ab|cd" on "abcd" would pass if anchors were put around the
    // pattern without a group, as "^ab|cd$" needs only one end to fit. In Perl-style patterns "$"
    // also matches before a final line break, hence "12\n" with "^[0-9]+$". Empty text passes when
    // the pattern allows it, as "x*" does.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } rules[] = {
        {"a|ab", "ab", true},        {"a|ab", "a", true},         {"a|ab", "abc", false},   {"b", "abc", false},
        {"[0-9]+", "12\n", false},   {"^[0-9]+$", "12\n", false}, {"^[0-9]+$", "12", true}, {"x*", "", true},
        {"[0-9]{2}", "1\n2", false}, {"ab|cd", "abcd", false},
    };
    for (const auto& r : rules) {
        // The std::string has to come first, because two plain character pointers cannot be added.
        SCOPED_TRACE(std::string(r.pattern) + " on " + r.text);
        EXPECT_EQ(WholeTextRule(QString::fromLatin1(r.pattern)).matches(QString::fromLatin1(r.text)), r.matches);
    }
}

// Each form keeps its own method name and gives the shared check's answer.
TEST(FormChecks, EveryFormsCheckGivesTheSharedAnswer)
{
    using Check = std::function<bool(const QString&)>;
    // Each method is called with the text alone, without a form object, so it has to stay static
    // for this table to compile. An overload of the same name would make its address ambiguous
    // here.
    const struct {
        const char* form;
        Check check;
        // Selects which flag of a Case holds the expected answer, so one loop can serve all three
        // kinds of check.
        bool Case::*expected;
    } forms[] = {
        {"LoginViewController::checkTelNumber", &LoginViewController::checkTelNumber, &Case::mobile},
        {"ForgetPasswordViewController::checkTelNumber", &ForgetPasswordViewController::checkTelNumber, &Case::mobile},
        {"ForgetPasswordViewController::checkCaptcha", &ForgetPasswordViewController::checkCaptcha, &Case::code},
        {"RegisterViewController::checkTelNumber", &RegisterViewController::checkTelNumber, &Case::mobile},
        {"RegisterViewController::checkCaptcha", &RegisterViewController::checkCaptcha, &Case::code},
        {"BindViewController::checkTelNumber", &BindViewController::checkTelNumber, &Case::mobile},
        {"BindViewController::checkCaptcha", &BindViewController::checkCaptcha, &Case::code},
        {"NumberCell::checkTelNumber", &NumberCell::checkTelNumber, &Case::mobile},
        {"NumberCell::checkCaptcha", &NumberCell::checkCaptcha, &Case::code},
        {"RWAlretView::checkTelNumber", &RWAlretView::checkTelNumber, &Case::mobile},
        {"FreeDatingCell::validPhone", &FreeDatingCell::validPhone, &Case::mobile},
        {"EmailViewController::validateQQ", &EmailViewController::validateQQ, &Case::qq},
    };
    // Every form's method is run on the whole table, not just on the rows of its own kind:
    // checkCaptcha also has to refuse "13800000000".
    for (const auto& f : forms) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(f.form) + ": " + c.what);
            // The member access binds before ".*", so this reads the flag that f.expected points
            // to. For validateQQ and "12345" that is c.qq, which is true.
            EXPECT_EQ(f.check(c.text), c.*f.expected);
        }
    }
}

// The e-mail address of the account edit is taken whole as well.
TEST(FormChecks, AnEmailAddressIsTakenWhole)
{
    const struct {
        const char* text;
        bool valid;
    } addresses[] = {
        {"xh@example.com", true},   {"x.h+1@mail.example.cn", true}, {"xh@example.com\n", false},
        {" xh@example.com", false}, {"xh@example.com ", false},      {"xh@example", false},
        {"xh example.com", false},  {"xh@example.c", false},         {"", false},
    };
    for (const auto& a : addresses) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(NumberCell::validateEmail(QString::fromLatin1(a.text)), a.valid);
    }
}

// The identity form's name and number are taken whole as well.
TEST(FormChecks, TheIdentityFormsNameAndNumberAreTakenWhole)
{
    // The accepted names have two and four characters, the refused lengths are one and six. The
    // other refused rows are a good name with one blank or line break added.
    const struct {
        QString name;
        bool valid;
    } names[] = {{QStringLiteral("张三"), true},         {QStringLiteral("欧阳娜娜"), true}, {QStringLiteral("张三\n"), false},
                 {QStringLiteral(" 张三"), false},       {QStringLiteral("张三 "), false},   {QStringLiteral("张"), false},
                 {QStringLiteral("张三四五六七"), false}};
    for (const auto& n : names) {
        // The conversion gives UTF-8, which keeps the Chinese characters in the trace.
        SCOPED_TRACE(n.name.toStdString());
        EXPECT_EQ(IdentityForm::isChineseName(n.name), n.valid);
    }
    // Accepted are 15 digits, 18 digits, or 17 digits and a capital X; a small x is refused. The
    // first two rows share their first 17 digits and differ only in the last character, yet both
    // pass, so the expected answer concerns the form of the number and not a checksum.
    const struct {
        QString number;
        bool valid;
    } numbers[] = {{QStringLiteral("11010119900307123X"), true},  {QStringLiteral("110101199003071234"), true},
                   {QStringLiteral("110101900307123"), true},     {QStringLiteral("11010119900307123X\n"), false},
                   {QStringLiteral("110101900307123\n"), false},  {QStringLiteral(" 110101199003071234"), false},
                   {QStringLiteral("11010119900307123x"), false}, {QStringLiteral("1101011990030712345"), false},
                   {fullWidth("110101199003071234"), false}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number.toStdString());
        EXPECT_EQ(IdentityForm::isIdNumber(n.number), n.valid);
    }
}
