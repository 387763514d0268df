/*
 * Builds flat buttons that show one white icon-font glyph, and recolours them later. The three
 * creators differ only in the arguments they give one helper, which writes the style sheet that
 * setTint afterwards edits by pattern. Alignment and tint are also stored as dynamic properties,
 * so the getters read those instead of parsing the sheet.
 */
#include "foundation/ui/RWUIFactory.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/UIViewPS.h"

#include <QRegularExpression>

namespace rwa {

namespace {

QPushButton* glyphButton(const QString& name, QSize size, double fontSize, char16_t glyph, Qt::Alignment align,
                         double cornerRadius, QObject* target, RWUIFactory::Action action)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setFixedSize(size);
    b->setFont(iconFont(fontSize));
    b->setText(glyphText(glyph));
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // Anything other than exactly left or right, such as Qt::AlignHCenter, becomes "center".
    const char* textAlign = align == Qt::AlignLeft ? "left" : align == Qt::AlignRight ? "right" : "center";
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: none; padding: 0px; text-align: %1; }")
            .arg(QLatin1String(textAlign)));
    b->setProperty("titleAlignment", int(align));
    if (cornerRadius > 0) ps::setLayerWithCr(b, cornerRadius);
    // `target` is the connection's context, so Qt drops the connection when it is destroyed;
    // without one the button takes that role. An empty action is left unconnected, as calling an
    // empty std::function throws.
    if (action) QObject::connect(b, &QPushButton::clicked, target ? target : b, [action] { action(); });
    return b;
}

} // namespace

QPushButton* RWUIFactory::createBackBarButtonItemWithTarget(QObject* target, Action action)
{
    return glyphButton(QStringLiteral("backBarButton"), QSize(50, 30), 20, kBackGlyph, Qt::AlignLeft, 25, target,
                       std::move(action));
}

QPushButton* RWUIFactory::createBackBarButtonItemWithTarget2(QObject* target, Action action)
{
    return glyphButton(QStringLiteral("backBarButton2"), QSize(35, 35), 20, kBackGlyph, Qt::AlignHCenter, 17.5, target,
                       std::move(action));
}

QPushButton* RWUIFactory::createModifyBarButtonItemWithTarget(QObject* target, Action action)
{
    return glyphButton(QStringLiteral("modifyBarButton"), QSize(50, 30), 24, kModifyGlyph, Qt::AlignRight, 0, target,
                       std::move(action));
}

void RWUIFactory::setTint(QPushButton* button, const QColor& color)
{
    if (!button) return;
    QString sheet = button->styleSheet();
    // The brace must come right before "color:", so only a block's leading colour is replaced and
    // the other declarations stay. This relies on glyphButton writing the colour first.
    static const QRegularExpression colour(QStringLiteral("(\\{\\s*)color:\\s*[^;]+;"));
    sheet.replace(colour, QStringLiteral("\\1color: %1;").arg(color.name()));
    button->setStyleSheet(sheet);
    button->setProperty("tintColor", color);
}

QColor RWUIFactory::tint(const QPushButton* button)
{
    if (!button) return {};
    const QVariant t = button->property("tintColor");
    // Before any setTint the property is invalid, and white matches the colour glyphButton wrote.
    return t.isValid() ? t.value<QColor>() : QColor(Qt::white);
}

Qt::Alignment RWUIFactory::titleAlignment(const QPushButton* button)
{
    return button ? Qt::Alignment(button->property("titleAlignment").toInt()) : Qt::Alignment();
}

} // namespace rwa
