#pragma once
// The shared table from the icon name of an interest or sport (the part behind "|"
// of a member's entry, a hobby option's "Remark", a sports grid's "icon") to a
// glyph of "iconfont" and its colour. Callers look a name up and read the two
// fields right after:
//
//     auto& ic = IconAndColor::sharedManager().getIconAndColor(name);
//     label->setText(ic.iconText());  // colour: ic.iconColor()
//
// A name that is not in the table (exact, case-sensitive match) changes nothing:
// the fields keep the glyph and colour of the previous lookup.
#include <QColor>
#include <QString>
#include <QStringList>

namespace rwa {

class IconAndColor {
public:
    struct Entry {
        const char* name;
        char16_t glyph;
        int red, green, blue;
    };

    static IconAndColor& sharedManager();

    IconAndColor& getIconAndColor(const QString& iconName);
    QString iconText() const { return m_iconText; }
    QColor iconColor() const { return m_iconColor; }

    // The table, in its order (48 rows).
    static const Entry* table(int* count);
    static QStringList iconNames();

private:
    IconAndColor() = default;
    QString m_iconText;
    QColor m_iconColor;
};

} // namespace rwa
