#pragma once
// Finding a list's rows in a test: those made ahead and waiting (top-level widgets until a
// table adopts them) and those the table shows, from the top down.
#include "platform/views/TableView.h"

#include <QApplication>
#include <QList>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace rwa::test {

template <class Row>
QSet<QWidget*> rowsWaiting()
{
    QSet<QWidget*> rows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Row*>(w)) rows.insert(w);
    return rows;
}

template <class Row>
QList<Row*> rowsShown(const TableView* table)
{
    QList<Row*> rows;
    for (TableViewCell* c : table->visibleCells())
        if (auto* row = qobject_cast<Row*>(c)) rows << row;
    std::sort(rows.begin(), rows.end(), [](Row* a, Row* b) { return a->y() < b->y(); });
    return rows;
}

} // namespace rwa::test
