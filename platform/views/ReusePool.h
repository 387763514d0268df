#pragma once
// Cells waiting to be shown again, by reuse identifier, and the factories that make
// new ones: shared by the table view and the collection view.
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace rwa {

template <class Cell>
class ReusePool {
public:
    using Factory = std::function<Cell*(const QString& reuseIdentifier)>;
    // How many cells of an identifier wait at most; the view destroys the rest.
    static constexpr int kLimit = 4;

    void registerFactory(const QString& id, Factory factory) { m_factories.insert(id, std::move(factory)); }

    // A waiting cell (after prepareForReuse), or a new one from the identifier's factory
    // put in `parent` (`created` tells which); null when neither is to be had.
    Cell* dequeue(const QString& id, QWidget* parent, bool& created)
    {
        created = false;
        auto& waiting = m_pool[id];
        if (!waiting.isEmpty()) {
            Cell* cell = waiting.takeLast();
            cell->prepareForReuse();
            return cell;
        }
        const auto f = m_factories.constFind(id);
        if (f == m_factories.constEnd() || !*f) return nullptr;
        Cell* cell = (*f)(id);
        if (!cell) return nullptr;
        cell->setParent(parent);
        created = true;
        return cell;
    }

    // Keeps a cell for reuse; false when it cannot be kept (no identifier, or the pool is full).
    bool put(Cell* cell)
    {
        const QString id = cell->reuseIdentifier();
        if (id.isEmpty()) return false;
        auto& waiting = m_pool[id];
        if (waiting.contains(cell)) return true;
        if (waiting.size() >= kLimit) return false;
        waiting.append(cell);
        return true;
    }

    int size() const
    {
        int n = 0;
        for (const auto& list : m_pool) n += int(list.size());
        return n;
    }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QList<Cell*>> m_pool;
};

} // namespace rwa
