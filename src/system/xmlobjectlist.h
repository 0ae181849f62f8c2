#pragma once

// The owning list of XML objects.

#include <memory>
#include <type_traits>
#include <vector>

#include <QDomElement>
#include <QString>

#include "system/xmlobject.h"

namespace kvr {

/// An owning list of XML objects; each item remembers the factory of its class so that the list can
/// be copied.
class TXmlObjectList
{
public:
    TXmlObjectList() = default;
    TXmlObjectList(const TXmlObjectList&) = delete;
    TXmlObjectList& operator=(const TXmlObjectList&) = delete;
    TXmlObjectList(TXmlObjectList&&) = default;
    TXmlObjectList& operator=(TXmlObjectList&&) = default;
    virtual ~TXmlObjectList() = default;

    /// The class name used in the error contexts.
    virtual QString ClassName() const { return QStringLiteral("TXmlObjectList"); }

    /// Loads one item per child element of `element` (comments skipped). With a `name`, only children
    /// of that name (ignoring case), or with `except` only those of another name. Unless `append`, the
    /// list is cleared first. Errors are raised as ApplicationException "<ClassName>.Load"; items loaded
    /// before the failure stay.
    void Load(const QDomElement& element, const TXmlObjectFactory& factory, bool except, bool append,
              const QString& name);
    /// Replaces the children of `element` by one child `name` per item.
    void Save(QDomElement element, const QString& name) const;
    /// Replaces the items by copies of the source's items.
    void Assign(const TXmlObjectList& source);
    bool Equals(const TXmlObjectList& other) const;

    int Count() const { return int(m_items.size()); }
    IXmlObject& Item(int index) const { return *m_items.at(index).object; }
    /// The item as its own class; null when it is of another class.
    template <class T> T* ItemAs(int index) const { return dynamic_cast<T*>(m_items.at(index).object.get()); }
    /// Appends `item`, taking ownership; `factory` creates objects of its class for Assign.
    void Add(std::unique_ptr<IXmlObject> item, TXmlObjectFactory factory);
    template <class T> void Add(std::unique_ptr<T> item)
    {
        if constexpr (std::is_default_constructible_v<T>)
            Add(std::unique_ptr<IXmlObject>(std::move(item)), XmlObjectFactory<T>());
        else
            Add(std::unique_ptr<IXmlObject>(std::move(item)), TXmlObjectFactory());
    }
    void Delete(int index);
    void Clear() { m_items.clear(); }

private:
    struct Entry
    {
        std::unique_ptr<IXmlObject> object;
        TXmlObjectFactory factory;
    };

    std::vector<Entry> m_items;
};

} // namespace kvr
