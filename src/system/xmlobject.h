#pragma once

// Objects that load and save themselves from and to XML elements.

#include <functional>
#include <memory>
#include <type_traits>

#include <QDomElement>
#include <QString>

namespace kvr {

/// An object that reads and writes its own values from and to one XML element.
class IXmlObject
{
public:
    virtual ~IXmlObject() = default;

    /// Writes the own values into `element`.
    virtual void Save(QDomElement& element) const = 0;
    /// Reads the own values from `element`.
    virtual void Load(const QDomElement& element) = 0;
    /// Sets up a freshly created object; called before Load or Assign.
    virtual void Initialize() = 0;
    /// Copies the values of another object of the same kind.
    virtual void Assign(const IXmlObject& source) = 0;
    virtual bool Equals(const IXmlObject& other) const = 0;
};

/// Creates a new, uninitialised object of one item class.
using TXmlObjectFactory = std::function<std::unique_ptr<IXmlObject>()>;

/// The factory of the item class T.
template <class T> TXmlObjectFactory XmlObjectFactory()
{
    static_assert(std::is_base_of_v<IXmlObject, T>);
    return [] { return std::unique_ptr<IXmlObject>(std::make_unique<T>()); };
}

} // namespace kvr
