// A one-line field takes what is pasted into it without its line breaks, with the
// cursor after what came in, and holds no break the app sets either; a field with a
// validator of its own keeps it.
#include <gtest/gtest.h>

#include "platform/views/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QTest>

using namespace rwa;

namespace {

// A window with a field, shown and active, the field holding the keyboard.
struct FieldInWindow {
    Window window;
    QLineEdit* field = new QLineEdit(&window);

    FieldInWindow()
    {
        field->setGeometry(20, 100, 335, 40);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    // Ctrl+V as the member types it: to the window, which hands it to the field.
    void paste(const QString& clip)
    {
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(SingleLineFields, WhatIsPastedComesInWithoutItsLineBreaksItsLinesApart)
{
    struct Case {
        const char* name;
        QString before;
        int cursor;
        QString clip;
        QString after;
        int cursorAfter;
    };
    const Case cases[] = {
        {"a number with the end of its line", QString(), 0, QStringLiteral("13800000000\n"), QStringLiteral("13800000000"), 11},
        {"a code from a Windows text", QString(), 0, QStringLiteral("960836\r\n"), QStringLiteral("960836"), 6},
        {"into the middle", QStringLiteral("abcd"), 2, QStringLiteral("1\r\n2"), QStringLiteral("ab1 2cd"), 5},
        {"Unicode line and paragraph breaks", QString(), 0, QStringLiteral("\u2028x\u2029y"), QStringLiteral("x y"), 3},
        {"nothing but a break", QStringLiteral("ab"), 1, QStringLiteral("\n"), QStringLiteral("a b"), 2},
        {"lines of a message", QString(), 0, QStringLiteral("Hello\nWorld\n\n第二段\n"), QStringLiteral("Hello World 第二段"),
         15},
        {"a line ending in a blank", QString(), 0, QStringLiteral("a \nb"), QStringLiteral("a b"), 3},
        {"a break at the start", QStringLiteral("cd"), 0, QStringLiteral("\nab"), QStringLiteral("abcd"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldInWindow f;
        ASSERT_TRUE(f.field->hasFocus());
        f.field->setText(c.before);
        f.field->setCursorPosition(c.cursor);
        QStringList edited;
        QObject::connect(f.field, &QLineEdit::textEdited, [&edited](const QString& t) { edited << t; });
        f.paste(c.clip);
        EXPECT_EQ(f.field->text(), c.after);
        EXPECT_EQ(f.field->cursorPosition(), c.cursorAfter);
        for (const QString& t : edited) EXPECT_FALSE(t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')));
    }
}

TEST(SingleLineFields, AFieldsOwnValidatorIsKeptAndNoFieldHoldsABreakTheAppSets)
{
    FieldInWindow f;
    QIntValidator digits(0, 999);
    auto* own = new QLineEdit(&f.window);
    own->setValidator(&digits);
    own->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(own->validator(), &digits);

    f.field->setText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(f.field->text(), QStringLiteral("a b"));
    own->setText(QStringLiteral("12"));
    own->insert(QStringLiteral("3x"));
    EXPECT_EQ(own->text(), QStringLiteral("12")) << "the field's own validator still decides";
}

// A field that asks for the number pad takes digits only from the member, typed or
// pasted, the cursor keeping its place; what the app sets (a masked number) stays, and
// the field counts as the member's edit.
TEST(SingleLineFields, ANumberPadFieldTakesDigitsOnlyFromTheMember)
{
    struct Case {
        const char* name;
        QString before;
        int cursor;
        QString typed; // typed key by key, or pasted when it holds a blank
        QString after;
        int cursorAfter;
    };
    const Case cases[] = {
        {"letters and signs typed", QString(), 0, QStringLiteral("abc12-3+x"), QStringLiteral("123"), 3},
        {"a number pasted with its blanks", QString(), 0, QStringLiteral("138 0000 0000"), QStringLiteral("13800000000"), 11},
        {"into the middle", QStringLiteral("1390"), 2, QStringLiteral("a 7"), QStringLiteral("13790"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldInWindow f;
        f.field->setInputMethodHints(Qt::ImhDigitsOnly);
        ASSERT_TRUE(f.field->hasFocus());
        f.field->setText(c.before);
        f.field->setCursorPosition(c.cursor);
        if (c.typed.contains(QLatin1Char(' '))) f.paste(c.typed);
        else QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(f.field->text(), c.after);
        EXPECT_EQ(f.field->cursorPosition(), c.cursorAfter);
        EXPECT_TRUE(f.field->isModified());
    }
    FieldInWindow f;
    f.field->setInputMethodHints(Qt::ImhDigitsOnly);
    f.field->setText(QStringLiteral("139******01"));
    EXPECT_EQ(f.field->text(), QStringLiteral("139******01")) << "the app's own text is kept";
    auto* free = new QLineEdit(&f.window); // no number pad: takes anything
    free->show();
    free->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a1"));
    EXPECT_EQ(free->text(), QStringLiteral("a1"));
}
