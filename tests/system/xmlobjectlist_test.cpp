/*
 * Tests a list that builds objects from the child elements of an XML node through a factory,
 * writes them back, copies and compares them. A small item type remembers its tag, its value and
 * whether it was initialised, and fails on demand. Values() turns a list into "tag=value" strings,
 * so that content and order are checked in one comparison. Errors thrown by an item are expected
 * to arrive wrapped, with the list's method as message and the item's own text first in the
 * context.
 */
#include <QDomDocument>

#include <gtest/gtest.h>

#include "system/exception.h"
#include "system/xmlobjectlist.h"

using namespace kvr;

namespace {

/// A named value read from and written to the attribute "value".
class TValueItem : public IXmlObject
{
public:
    QString tag;
    QString value;
    bool initialized = false;

    void Save(QDomElement& element) const override { element.setAttribute("value", value); }
    void Load(const QDomElement& element) override
    {
        // Gives the tests an element that fails while loading, before any field has changed.
        if (element.attribute("value") == "bad")
            throw Exception("bad value");
        // The tag only shows which element an item came from. Save does not write it and Equals
        // ignores it.
        tag = element.tagName();
        value = element.attribute("value");
    }
    void Initialize() override { initialized = true; }
    void Assign(const IXmlObject& source) override
    {
        // Casting a reference throws std::bad_cast for an item of another type, as there is
        // nothing sensible to copy.
        const auto& other = dynamic_cast<const TValueItem&>(source);
        tag = other.tag;
        value = other.value;
    }
    bool Equals(const IXmlObject& other) const override
    {
        // Casting a pointer gives null for another type, which makes the items unequal instead of
        // raising.
        const auto* item = dynamic_cast<const TValueItem*>(&other);
        return item && item->value == value;
    }
};

QDomElement Parse(QDomDocument& document, const QString& xml)
{
    // Malformed XML is recorded as a failure, but the test goes on with whatever root element
    // there is.
    EXPECT_TRUE(document.setContent(xml));
    return document.documentElement();
}

QStringList Values(const TXmlObjectList& list)
{
    QStringList values;
    for (int i = 0; i < list.Count(); ++i)
        values << list.ItemAs<TValueItem>(i)->tag + "=" + list.ItemAs<TValueItem>(i)->value;
    return values;
}

// "Position" and "position" differ in case on purpose, and one comment contains a whole element
// that must not be loaded.
const char* const kSkin = R"(<skin>
  <!-- <position value="commented out"/> -->
  <Position value="p1"/>
  <image value="i1"/>
  <!-- a note -->
  <position value="p2"/>
  <tab value="t1"/>
</skin>)";

} // namespace

TEST(XmlObjectListTest, LoadFiltersByNameAndSkipsComments)
{
    QDomDocument document;
    const QDomElement root = Parse(document, kSkin);
    struct Case
    {
        const char* name;
        bool except;
        QStringList expected;
    };
    // The name ignores case, and except turns the selection round. An empty name selects each
    // element, while an unknown one leaves the list empty without an error.
    const Case cases[] = {
        {"position", false, {"Position=p1", "position=p2"}},
        {"position", true, {"image=i1", "tab=t1"}},
        {"", false, {"Position=p1", "image=i1", "position=p2", "tab=t1"}},
        {"missing", false, {}},
    };
    for (const Case& c : cases) {
        TXmlObjectList list;
        list.Load(root, XmlObjectFactory<TValueItem>(), c.except, false, c.name);
        EXPECT_EQ(Values(list), c.expected) << c.name << (c.except ? " except" : "");
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_TRUE(list.ItemAs<TValueItem>(i)->initialized);
    }
}

TEST(XmlObjectListTest, LoadAppendsOrReplaces)
{
    QDomDocument document;
    const QDomElement root = Parse(document, kSkin);
    TXmlObjectList list;
    list.Load(root, XmlObjectFactory<TValueItem>(), false, false, "tab");
    // With the fourth argument true the new items are appended. With false, as in the third call,
    // the list is emptied first: the tab is gone and i1 appears once, not twice.
    list.Load(root, XmlObjectFactory<TValueItem>(), false, true, "image");
    EXPECT_EQ(Values(list), QStringList({"tab=t1", "image=i1"}));
    list.Load(root, XmlObjectFactory<TValueItem>(), false, false, "image");
    EXPECT_EQ(Values(list), QStringList({"image=i1"}));
}

TEST(XmlObjectListTest, LoadFailureIsWrappedAndKeepsEarlierItems)
{
    QDomDocument document;
    const QDomElement root = Parse(document, R"(<l><i value="1"/><i value="bad"/><i value="3"/></l>)");
    TXmlObjectList list;
    try {
        list.Load(root, XmlObjectFactory<TValueItem>(), false, false, "i");
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.Message(), "TXmlObjectList.Load");
        EXPECT_EQ(e.Context().at(0).text, "bad value");
    }
    // The item before the failure stays, and the one after it is not loaded.
    EXPECT_EQ(Values(list), QStringList({"i=1"}));

    try {
        // A factory that returns null has to end in an exception, not in a null item in the list.
        list.Load(
            root, [] { return std::unique_ptr<IXmlObject>(); }, false, false, "i");
        FAIL();
    } catch (const ApplicationException& e) {
        EXPECT_TRUE(e.Context().at(0).text.endsWith("does not implement IXmlObject"));
    }
}

TEST(XmlObjectListTest, SaveReplacesTheChildren)
{
    QDomDocument document;
    const QDomElement root = Parse(document, R"(<l><old/><!-- gone too --></l>)");
    TXmlObjectList list;
    for (const char* v : {"a", "b"}) {
        auto item = std::make_unique<TValueItem>();
        item->value = v;
        list.Add(std::move(item));
    }
    // A QDomElement is a handle to a shared node, so the change shows in the document although
    // root is const.
    list.Save(root, "entry");
    // An indent of -1 prints without line breaks, which allows an exact comparison.
    EXPECT_EQ(document.toString(-1), R"(<l><entry value="a"/><entry value="b"/></l>)");

    TXmlObjectList reloaded;
    reloaded.Load(root, XmlObjectFactory<TValueItem>(), false, false, "entry");
    // Equal although the reloaded items have the tag "entry" and the original ones have none,
    // because only the values count.
    EXPECT_TRUE(reloaded.Equals(list));
}

TEST(XmlObjectListTest, SaveFailureNamesTheElement)
{
    class TFailingItem : public TValueItem
    {
    public:
        void Save(QDomElement&) const override { throw Exception("disk full"); }
    };
    QDomDocument document;
    QDomElement root = Parse(document, "<l/>");
    TXmlObjectList list;
    list.Add(std::make_unique<TFailingItem>());
    try {
        list.Save(root, "entry");
        FAIL();
    } catch (const ApplicationException& e) {
        // The message carries the element name passed to Save, so the log shows which list failed.
        EXPECT_EQ(e.Message(), "TXmlObjectList.Save: ObjectNodeName = entry");
        EXPECT_EQ(e.Context().at(0).text, "disk full");
    }
}

TEST(XmlObjectListTest, AssignCopiesAndEqualsComparesInOrder)
{
    QDomDocument document;
    const QDomElement root = Parse(document, kSkin);
    TXmlObjectList source;
    source.Load(root, XmlObjectFactory<TValueItem>(), false, false, "");

    TXmlObjectList copy;
    copy.Assign(source);
    EXPECT_EQ(Values(copy), Values(source));
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_NE(&copy.Item(0), &source.Item(0)) << "new objects, not shared ones";
    // The item's Assign does not copy this flag, so it can only be true if the new item was
    // initialised itself.
    EXPECT_TRUE(copy.ItemAs<TValueItem>(0)->initialized);

    // Changes the copy alone; the source keeps "i1", which shows again that they share no item.
    copy.ItemAs<TValueItem>(1)->value = "changed";
    EXPECT_FALSE(copy.Equals(source));
    copy.Delete(1);
    EXPECT_FALSE(copy.Equals(source)) << "different counts";

    // Holds the same four values from back to front, so a comparison that ignored order would call
    // it equal.
    TXmlObjectList reversed;
    for (int i = source.Count() - 1; i >= 0; --i) {
        auto item = std::make_unique<TValueItem>();
        item->Assign(source.Item(i));
        reversed.Add(std::move(item));
    }
    EXPECT_FALSE(reversed.Equals(source)) << "compared in order";
}

TEST(XmlObjectListTest, AssignOfAnItemWithoutFactoryRaises)
{
    TXmlObjectList source;
    // The empty factory leaves the list no means of making a new item of this kind, which Assign
    // needs for a copy.
    source.Add(std::make_unique<TValueItem>(), TXmlObjectFactory());
    TXmlObjectList copy;
    try {
        copy.Assign(source);
        FAIL();
    } catch (const ApplicationException& e) {
        // Assign reports under the name of Load as well; the class name in the context tells which
        // item was at fault.
        EXPECT_EQ(e.Message(), "TXmlObjectList.Load");
        EXPECT_EQ(e.Context().at(0).text, "NewObj of class TValueItem does not implement IXmlObject");
    }
}
