/*
 * Fills, writes, copies and compares an ordered list of XML objects that the list owns. Loaded and
 * copied items take the same path: a factory creates the object, Initialize prepares it, Load or
 * Assign fills it, and Add stores it with that factory. Since the factory stays with the item, a
 * later Assign can build objects of the same class in another list. Load, Save and Assign wrap a
 * std::exception in an ApplicationException with context.
 */
#include "system/xmlobjectlist.h"

#include <typeinfo>

#include <QDomNode>
#include <QDomNodeList>

#include "system/exception.h"

namespace kvr {

namespace {

/// The class name alone, as the error texts show it.
QString ClassNameOf(const std::type_info& type)
{
    // The part after the last "::" is taken, so "kvr::TItem" gives "TItem"; a name without "::"
    // comes back whole.
    return DemangledTypeName(type).section(QStringLiteral("::"), -1);
}

std::unique_ptr<IXmlObject> NewObject(const TXmlObjectFactory& factory, const QString& className)
{
    // Calling an empty std::function would throw std::bad_function_call, so an empty factory is
    // treated like one that returns null.
    std::unique_ptr<IXmlObject> object = factory ? factory() : nullptr;
    if (!object)
        throw Exception(QStringLiteral("NewObj of class %1 does not implement IXmlObject").arg(className));
    return object;
}

} // namespace

void TXmlObjectList::Load(const QDomElement& element, const TXmlObjectFactory& factory, bool except,
                          bool append, const QString& name)
{
    try {
        if (!append)
            Clear();
        for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
            // Only elements become items: comments, text and processing instructions are skipped.
            if (!node.isElement())
                continue;
            if (!name.isEmpty()) {
                const bool same = node.nodeName().compare(name, Qt::CaseInsensitive) == 0;
                if (same == except)
                    continue;
            }
            std::unique_ptr<IXmlObject> object = NewObject(factory, QStringLiteral("(unknown)"));
            object->Initialize();
            object->Load(node.toElement());
            // Added only once Load has succeeded; an item that throws before this is destroyed and
            // leaves no half-filled entry.
            Add(std::move(object), factory);
        }
    } catch (const std::exception& e) {
        throw ApplicationException(ClassName() + QStringLiteral(".Load"), e);
    }
}

void TXmlObjectList::Save(QDomElement element, const QString& name) const
{
    try {
        while (!element.firstChild().isNull())
            element.removeChild(element.firstChild());
        QDomDocument document = element.ownerDocument();
        for (const Entry& entry : m_items) {
            QDomElement child = document.createElement(name);
            // QDomElement is a handle to a shared node, so what Save writes into `child`
            // afterwards still lands in the document.
            element.appendChild(child);
            entry.object->Save(child);
        }
    } catch (const std::exception& e) {
        throw ApplicationException(ClassName() + QStringLiteral(".Save: ObjectNodeName = ") + name, e);
    }
}

void TXmlObjectList::Assign(const TXmlObjectList& source)
{
    // Clear would otherwise destroy the very items that are to be copied.
    if (&source == this)
        return;
    try {
        Clear();
        for (const Entry& entry : source.m_items) {
            const IXmlObject& original = *entry.object;
            std::unique_ptr<IXmlObject> object = NewObject(entry.factory, ClassNameOf(typeid(original)));
            object->Initialize();
            object->Assign(original);
            Add(std::move(object), entry.factory);
        }
    } catch (const std::exception& e) {
        throw ApplicationException(ClassName() + QStringLiteral(".Load"), e);
    }
}

bool TXmlObjectList::Equals(const TXmlObjectList& other) const
{
    if (Count() != other.Count())
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].object->Equals(*other.m_items[i].object))
            return false;
    }
    return true;
}

void TXmlObjectList::Add(std::unique_ptr<IXmlObject> item, TXmlObjectFactory factory)
{
    // With null kept out here, Save and Equals can dereference each entry without a test.
    if (!item)
        throw Exception(QStringLiteral("%1.Add: no object").arg(ClassName()));
    m_items.push_back({std::move(item), std::move(factory)});
}

void TXmlObjectList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("%1.Delete: index %2 out of bounds").arg(ClassName()).arg(index));
    m_items.erase(m_items.begin() + index);
}

} // namespace kvr
