#pragma once

// The position list of an order.

#include <cstddef>
#include <memory>
#include <vector>

#include "business/order/auftragitem.h"

namespace kvr {

/// The order's entries in cart order. The list is their owner; an iterator or a transfer job that
/// still holds an entry removed from the list keeps it alive until it lets go of it.
class TAuftragPositionen
{
public:
    using Item = std::shared_ptr<TAuftragItem>;

    TAuftragPositionen() = default;
    TAuftragPositionen(const TAuftragPositionen&) = delete;
    TAuftragPositionen& operator=(const TAuftragPositionen&) = delete;

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    /// The entry at `index` (0 <= index < Count()); raises "List index out of bounds (<index>)" else.
    const Item& GetItem(int index) const;

    /// Appends `item` and returns it.
    template <class T> T& Add(std::unique_ptr<T> item)
    {
        T& added = *item;
        m_items.push_back(Item(std::move(item)));
        return added;
    }

    /// The place of `item` in the list; -1 when it is not there.
    int IndexOf(const TAuftragItem* item) const;
    bool Contains(const TAuftragItem* item) const { return IndexOf(item) >= 0; }
    /// Takes `item` out of the list; false when it is not there.
    bool Remove(const TAuftragItem* item);
    /// Takes the entry at `index` out of the list.
    void Delete(int index);
    void Clear() { m_items.clear(); }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    void CheckIndex(int index) const;

    std::vector<Item> m_items;
};

} // namespace kvr
