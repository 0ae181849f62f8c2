/*
 * Finds and removes order entries by address or by index. Removal by address looks up the index
 * first and then shares the checked Delete.
 */
#include "business/order/auftragpositionen.h"

#include <algorithm>

#include "system/exception.h"

namespace kvr {

const TAuftragPositionen::Item& TAuftragPositionen::GetItem(int index) const
{
    CheckIndex(index);
    return m_items[std::size_t(index)];
}

int TAuftragPositionen::IndexOf(const TAuftragItem* item) const
{
    // Compares addresses, not contents: a clone with equal fields is not found.
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [item](const Item& entry) { return entry.get() == item; });
    return found == m_items.end() ? -1 : int(found - m_items.begin());
}

bool TAuftragPositionen::Remove(const TAuftragItem* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return false;
    Delete(index);
    return true;
}

void TAuftragPositionen::Delete(int index)
{
    CheckIndex(index);
    // Later entries move down one place: after Delete(1) on three entries, the old index 2 is 1.
    // Iterators from the erased place onwards become invalid.
    m_items.erase(m_items.begin() + index);
}

void TAuftragPositionen::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace kvr
