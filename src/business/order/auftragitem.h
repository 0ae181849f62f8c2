#pragma once

// The common base of everything an order's position list holds.

#include <memory>

#include <QString>

namespace kvr {

/// One entry of an order's position list: an article position, an image position or an extra disc
/// file. Entries copy their data from entries of the same kind and make independent copies of
/// themselves.
class TAuftragItem
{
public:
    virtual ~TAuftragItem() = default;

    /// Copies the fields that `other` shares with this entry; other kinds of entry leave it unchanged.
    virtual void Assign(const TAuftragItem& other) = 0;
    /// A new entry of the same class, assigned from this one.
    virtual std::unique_ptr<TAuftragItem> Clone() const = 0;

protected:
    TAuftragItem() = default;
    TAuftragItem(const TAuftragItem&) = default;
    TAuftragItem& operator=(const TAuftragItem&) = default;
};

/// A copy of `item` with its own type, made by its Clone.
template <class T> std::unique_ptr<T> CloneItem(const T& item)
{
    std::unique_ptr<TAuftragItem> copy = item.Clone();
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

/// The full name of a file of the order: `folder` with a separator added when it lacks one, then
/// `name`. With an empty folder the name stands alone, so that it never turns into a path at the
/// filesystem root.
QString JoinFileName(const QString& folder, const QString& name);

} // namespace kvr
