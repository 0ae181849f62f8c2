#pragma once

// The dealers of one dealer list.

#include <cstddef>
#include <memory>
#include <vector>

#include "business/catalogue/haendler.h"

namespace kvr {

/// An owning list of dealers in file order.
class THaendlerList
{
public:
    std::size_t Count() const { return m_items.size(); }
    const THaendler& GetItem(std::size_t index) const { return *m_items.at(index); }
    void Add(std::unique_ptr<THaendler> haendler) { m_items.push_back(std::move(haendler)); }
    /// The first dealer with that number; null when none.
    const THaendler* Find(std::int32_t id) const
    {
        for (const auto& item : m_items) {
            if (item->Id() == id)
                return item.get();
        }
        return nullptr;
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<THaendler>> m_items;
};

} // namespace kvr
