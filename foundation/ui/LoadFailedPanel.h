#pragma once
// The panel a list screen shows when its data did not load: the grey glyph U+E6D9, the
// text "数据加载失败" and a "重新加载" button in a thin grey frame, on the screen's
// background (white or the light grey). The screen names the panel and its parts (each
// screen keeps the names it has always had), places them and decides what a reload does:
//
//     auto* panel = new LoadFailedPanel(view(), Qt::white, {"NotDataView", "reloadGlyph", "reloadText"});
//     setFrame(panel, ...); setFrame(panel->glyphView(), ...); ...
//     connect(panel->reloadButton(), &QPushButton::clicked, this, &Screen::reload);
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace rwa {

class LoadFailedPanel : public QWidget {
    Q_OBJECT
public:
    static QString failedText() { return QStringLiteral("数据加载失败"); }
    static QString reloadTitle() { return QStringLiteral("重新加载"); }
    static constexpr char16_t kGlyph = 0xE6D9;
    static QColor grey() { return QColor(177, 178, 177); }

    // The objectNames of the panel and of its parts (an empty name leaves the part unnamed).
    struct Names {
        QString panel = QStringLiteral("NotDataView");
        QString glyph;
        QString text;
        QString button = QStringLiteral("reloadButton");
    };

    // A panel on `host` filled with `background`; its glyph is drawn `glyphSize` points
    // high. Neither the panel nor its parts are placed: the screen does it.
    LoadFailedPanel(QWidget* host, const QColor& background, const Names& names, int glyphSize = 60);

    QLabel* glyphView() const { return m_glyph; }
    QLabel* textLabel() const { return m_text; }
    QPushButton* reloadButton() const { return m_button; }

private:
    QLabel* m_glyph;
    QLabel* m_text;
    QPushButton* m_button;
};

} // namespace rwa
