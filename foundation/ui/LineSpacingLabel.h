#pragma once
// A label whose lines of text stand `lineSpacing` points apart (a paragraph style's
// line spacing), any number of lines, word-wrapped to its width and vertically
// centred in its frame like the platform's labels. text() stays the plain text.
#include <QLabel>

namespace rwa {

class LineSpacingLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineSpacingLabel(QWidget* parent = nullptr);
    LineSpacingLabel(const QString& text, double lineSpacing, QWidget* parent = nullptr);

    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);

    // The height the text needs at `width` (all lines plus the spacing between them).
    double textHeightForWidth(double width) const;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double m_lineSpacing = 0;
};

} // namespace rwa
