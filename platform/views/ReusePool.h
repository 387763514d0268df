#pragma once
// Cells waiting to be shown again, by reuse identifier, and the factories that make
// new ones: shared by the table view and the collection view.
#include <QHash>
#include <QList>
#include <QPointer>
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
            if (m_passes > 0) m_takenInPass.append(cell);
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

    // Keeps a cell for reuse; false when it cannot be kept (no identifier, or the pool is
    // full; during a pass it is never full).
    bool put(Cell* cell)
    {
        const QString id = cell->reuseIdentifier();
        if (id.isEmpty()) return false;
        auto& waiting = m_pool[id];
        if (waiting.contains(cell)) return true;
        if (waiting.size() >= kLimit && m_passes == 0) return false;
        waiting.append(cell);
        return true;
    }

    // A view's reload or layout pass. While one runs, the cells the view recycles stay on
    // view (behind the ones it places; the view leaves them shown) and the pool keeps them
    // all: a cell placed again in the same pass is neither hidden and shown again (each
    // show of a widget under the pointer asks the window system where the pointer is) nor
    // destroyed and made anew. When the outermost pass ends, the cells beyond the limit go
    // to `destroy`, and the waiting ones, and those taken out but not placed again
    // (`placed` says which are), are hidden.
    class Pass {
    public:
        Pass(ReusePool& pool, std::function<void(Cell*)> destroy, std::function<bool(const Cell*)> placed)
            : m_pool(pool), m_destroy(std::move(destroy)), m_placed(std::move(placed))
        {
            ++m_pool.m_passes;
        }
        ~Pass()
        {
            if (--m_pool.m_passes == 0) m_pool.endPass(m_destroy, m_placed);
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        ReusePool& m_pool;
        std::function<void(Cell*)> m_destroy;
        std::function<bool(const Cell*)> m_placed;
    };
    bool inPass() const { return m_passes > 0; }

    int size() const
    {
        int n = 0;
        for (const auto& list : m_pool) n += int(list.size());
        return n;
    }

private:
    void endPass(const std::function<void(Cell*)>& destroy, const std::function<bool(const Cell*)>& placed)
    {
        const QList<QPointer<Cell>> taken = std::move(m_takenInPass);
        m_takenInPass.clear();
        for (auto& waiting : m_pool) {
            while (waiting.size() > kLimit) destroy(waiting.takeFirst());
            for (Cell* cell : waiting) cell->hide();
        }
        for (const QPointer<Cell>& cell : taken)
            if (cell && !placed(cell)) cell->hide();
    }

    QHash<QString, Factory> m_factories;
    QHash<QString, QList<Cell*>> m_pool;
    int m_passes = 0;
    QList<QPointer<Cell>> m_takenInPass;
};

} // namespace rwa
