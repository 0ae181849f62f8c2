#pragma once

// Snapshot iterators over the entries of an order.

#include <cstddef>
#include <memory>
#include <vector>

#include "business/order/auftragitem.h"
#include "business/order/auftragpositionen.h"

namespace kvr {

class TAuftragPosition;
class TAuftragPositionBild;
class TAuftragPositionCdFile;

/// Walks the entries of one kind that an order held when the iterator was made. The iterator shares
/// ownership of them, so they stay valid while the order adds or removes entries.
class IAuftragPositionIterator
{
public:
    virtual ~IAuftragPositionIterator() = default;

    /// An entry follows.
    virtual bool HasNext() const = 0;
    /// The next entry; raises "No more elements" past the end.
    virtual std::shared_ptr<TAuftragItem> NextItem() = 0;
};

/// Raises the error of an iterator that is past its end.
[[noreturn]] void RaiseNoMoreElements();

/// The snapshot iterator over the entries of class T (subclasses included), in list order.
template <class T> class TAuftragItemIterator final : public IAuftragPositionIterator
{
public:
    explicit TAuftragItemIterator(const TAuftragPositionen& positionen)
    {
        for (const auto& item : positionen)
            if (auto typed = std::dynamic_pointer_cast<T>(item))
                m_items.push_back(std::move(typed));
    }

    bool HasNext() const override { return m_next < m_items.size(); }
    std::shared_ptr<T> Next()
    {
        if (!HasNext())
            RaiseNoMoreElements();
        return m_items[m_next++];
    }
    std::shared_ptr<TAuftragItem> NextItem() override { return Next(); }

    /// The number of entries in the snapshot.
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::shared_ptr<T>> m_items;
    std::size_t m_next = 0;
};

/// Article and image positions; disc files are left out.
using TAuftragPositionIterator = TAuftragItemIterator<TAuftragPosition>;
/// Image positions only.
using TAuftragPositionBildIterator = TAuftragItemIterator<TAuftragPositionBild>;
/// Extra disc files only.
using TAuftragPositionCdFileIterator = TAuftragItemIterator<TAuftragPositionCdFile>;

} // namespace kvr
