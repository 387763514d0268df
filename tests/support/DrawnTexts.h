#pragma once
// What a list drew ahead of its rows: every text TextWarmUp draws while one of these
// lives, with its font and how many rows the list showed at that moment. A row's texts
// are made ahead when each character of each text it shows (its labels and buttons on
// view) was drawn in that text's face, size and weight before any row was on view.
#include "foundation/ui/TextWarmUp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace rwa::test {

class DrawnTexts {
public:
    // `rowsOnView` tells how many rows the list shows now.
    explicit DrawnTexts(std::function<int()> rowsOnView) : m_rowsOnView(std::move(rowsOnView))
    {
        TextWarmUp::setDrawWatch([this](const QFont& font, const QString& text) {
            m_drawn.push_back({font, text, m_rowsOnView()});
        });
    }
    ~DrawnTexts() { TextWarmUp::setDrawWatch({}); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    size_t count() const { return m_drawn.size(); }
    // Texts drawn while the list showed rows already, one a line.
    std::string drawnWithRowsOnView() const
    {
        QStringList late;
        for (const Drawn& d : m_drawn)
            if (d.rowsOnView > 0) late << d.text;
        return late.join(QLatin1Char('\n')).toStdString();
    }
    // The texts `row` shows whose characters were not all drawn ahead in their font, one a
    // line, each with its widget's name, its size and the characters missing.
    std::string notDrawnIn(const QWidget* row) const
    {
        QStringList missing;
        const auto check = [&](const QWidget* w, const QString& text) {
            if (text.isEmpty() || !w->isVisibleTo(row)) return;
            QString lacking;
            for (const QChar c : text)
                if (!c.isSpace() && !drawnIn(w->font(), c)) lacking += c;
            if (!lacking.isEmpty())
                missing << QStringLiteral("%1 (%2 px%3) \"%4\": %5")
                               .arg(w->objectName())
                               .arg(QFontInfo(w->font()).pixelSize())
                               .arg(w->font().bold() ? QStringLiteral(" bold") : QString(), text, lacking);
        };
        for (const QLabel* l : row->findChildren<QLabel*>())
            if (l->pixmap().isNull()) check(l, l->text());
        for (const QAbstractButton* b : row->findChildren<QAbstractButton*>()) check(b, b->text());
        return missing.join(QLatin1Char('\n')).toStdString();
    }

    // Texts were drawn, none once rows were on view, and each of `rows` finds every
    // character of its texts drawn ahead in their fonts.
    template <class Row>
    void expectDrawnAheadOf(const QList<Row*>& rows) const
    {
        EXPECT_GT(count(), 0u);
        EXPECT_EQ(drawnWithRowsOnView(), "") << "drawn once the rows were placed";
        for (const Row* row : rows) EXPECT_EQ(notDrawnIn(row), "") << row->y();
    }

private:
    struct Drawn {
        QFont font;
        QString text;
        int rowsOnView = 0;
    };
    static bool sameFace(const QFont& a, const QFont& b)
    {
        const QFontInfo ia(a), ib(b);
        return ia.family() == ib.family() && ia.pixelSize() == ib.pixelSize() && ia.weight() == ib.weight()
               && ia.italic() == ib.italic();
    }
    bool drawnIn(const QFont& font, QChar c) const
    {
        for (const Drawn& d : m_drawn)
            if (d.rowsOnView == 0 && d.text.contains(c) && sameFace(d.font, font)) return true;
        return false;
    }

    std::function<int()> m_rowsOnView;
    std::vector<Drawn> m_drawn;
};

} // namespace rwa::test
