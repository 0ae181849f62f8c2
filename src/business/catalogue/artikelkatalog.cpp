/*
 * Turns a catalogue XML document into articles, product lines, groups, booklet rules and dealer
 * data, answers lookups on them, and writes the editable parts back. Reading runs from the root
 * downwards and leaves the articles for last, because each article copies its product line and
 * group out of the lists filled before. Writing works on a document that already has its root:
 * groups and articles are rebuilt from memory, categories only get their default article updated,
 * and the rest of the document stays as it is. Lookups return pointers into the catalogue's own
 * lists, which the next read empties.
 */
#include "business/catalogue/artikelkatalog.h"

#include "business/catalogue/artikelxml.h"
#include "settings/core/settings.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

QString Text(const QDomElement& element, const char* name, const QString& fallback = {})
{
    // The fallback is for an absent child only; a child that is there but empty gives an empty
    // string.
    const QDomElement child = element.firstChildElement(QLatin1String(name));
    return child.isNull() ? fallback : child.text();
}

bool Bool(const QDomElement& element, const char* name, bool fallback)
{
    // An empty element does not count as absent: its text goes to TextToBool and the fallback is
    // not used.
    const QDomElement child = element.firstChildElement(QLatin1String(name));
    return child.isNull() ? fallback : TFixedFormat::TextToBool(child.text());
}

std::int32_t Int(const QDomElement& element, const char* name)
{
    const QDomElement child = element.firstChildElement(QLatin1String(name));
    return child.isNull() ? 0 : TArtikelXml::ParseInt(child.text());
}

QString Attr(const QDomElement& element, const char* name)
{
    return TXmlTools::RequiredAttribute(element, QLatin1String(name));
}

// Calls body for each child element, whatever its tag name. A null parent has no children, so an
// optional list can be passed unchecked and simply yields no calls. The next sibling is looked up
// after body returns, so body must not take the element out of its parent.
template <class F> void ForEachChild(const QDomElement& parent, F&& body)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        body(e);
}

// Goes by firstChild and not firstChildElement, so text and comments between the elements are
// removed as well. Taking the first node anew each time avoids stepping on from a node that has
// just been detached.
void RemoveChildren(QDomElement& element)
{
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
}

} // namespace

const TProduktLinie* TArtikelKatalog::FindProduktLinie(const QString& id) const
{
    // Runs from the back, so of two lines with the same id the later one in the file wins. Unlike
    // option codes, ids are compared with case.
    for (auto it = m_produktLinien.rbegin(); it != m_produktLinien.rend(); ++it) {
        if (it->Id() == id)
            return &*it;
    }
    return nullptr;
}

const TArtikelGruppe* TArtikelKatalog::FindGruppe(const QString& id) const
{
    // The same rule as for product lines: the last group with this id wins, and case matters.
    for (auto it = m_gruppen.rbegin(); it != m_gruppen.rend(); ++it) {
        if (it->Id() == id)
            return &*it;
    }
    return nullptr;
}

const TArtikel* TArtikelKatalog::FindArtikel(const QString& number) const
{
    // Here the first match wins, so an article that repeats an earlier number can be reached
    // through the list but not through this lookup.
    for (const auto& artikel : m_artikel) {
        if (artikel->Number() == number)
            return artikel.get();
    }
    return nullptr;
}

const TArtikel* TArtikelKatalog::GetDefaultArtikel() const
{
    // Nothing limits the flag to one article; when several carry it, the first in file order is
    // returned, and null when none does.
    for (const auto& artikel : m_artikel) {
        if (artikel->Default())
            return artikel.get();
    }
    return nullptr;
}

const TArtikelBooklet* TArtikelKatalog::FindBooklet(const QString& sourceArticle) const
{
    // The first rule for the source article wins. Entries that ItemAs does not deliver as a
    // booklet are passed over.
    for (int i = 0; i < m_booklets.Count(); ++i) {
        const TArtikelBooklet* booklet = m_booklets.ItemAs<TArtikelBooklet>(i);
        if (booklet && booklet->SourceArticle() == sourceArticle)
            return booklet;
    }
    return nullptr;
}

void TArtikelKatalog::ReadXml(const QDomDocument& doc, const THaendler& previous,
                              const THaendlerLookup& lookup)
{
    // Emptying the lists lets the same catalogue object be read again without mixing old and new
    // entries. Pointers from earlier FindArtikel, FindProduktLinie or FindGruppe calls are dead
    // from here on.
    m_artikel.Clear();
    m_produktLinien.clear();
    m_gruppen.clear();

    const QDomElement root = doc.documentElement();
    m_version = Attr(root, "version");
    ReadDealer(root, previous, lookup);

    const QDomElement system = TXmlTools::RequiredChild(root, QStringLiteral("systemarticles"));
    m_cdArtikelNr = TSettings::ReadChildValue(system, QStringLiteral("cd"), QString(), true);
    m_baseFeeArtikelNr = TSettings::ReadChildValue(system, QStringLiteral("basefee"), QString(), true);
    m_deliveryArtikelNr = TSettings::ReadChildValue(system, QStringLiteral("delivery"), QString(), true);

    ForEachChild(TXmlTools::RequiredChild(root, QStringLiteral("categories")), [&](const QDomElement& e) {
        TProduktLinie line;
        line.SetId(Attr(e, "id"));
        line.SetName(Attr(e, "name"));
        line.SetDefaultArtikel(Attr(e, "defaultartikel"));
        if (e.hasAttribute(QStringLiteral("exklusiv")))
            line.SetExklusiv(TFixedFormat::TextToBool(e.attribute(QStringLiteral("exklusiv"))));
        m_produktLinien.push_back(line);
    });

    // Cleared before the element is looked for, so a catalogue without "booklets" ends up with no
    // rules instead of those from the previous read.
    m_booklets.Clear();
    const QDomElement booklets = root.firstChildElement(QStringLiteral("booklets"));
    if (!booklets.isNull())
        m_booklets.Load(booklets, XmlObjectFactory<TArtikelBooklet>(), false, false, QString());

    const QDomElement groups = root.firstChildElement(QStringLiteral("groups"));
    if (!groups.isNull()) {
        ForEachChild(groups, [&](const QDomElement& e) {
            TArtikelGruppe group;
            group.SetId(Attr(e, "id"));
            group.SetName(Attr(e, "name"));
            // Without the attribute the group keeps its initial value, which allows special
            // effects. WriteXml relies on this and writes the attribute only for false.
            if (e.hasAttribute(QStringLiteral("specialEffects")))
                group.SetSpecialEffects(
                    TFixedFormat::TextToBool(e.attribute(QStringLiteral("specialEffects"))));
            m_gruppen.push_back(group);
        });
    }

    // Has to come after categories and groups: ReadArtikel resolves both references through the
    // lists filled above, and with empty lists the articles would keep their default product line
    // and group without any error.
    ForEachChild(TXmlTools::RequiredChild(root, QStringLiteral("articles")),
                 [&](const QDomElement& e) { m_artikel.Add(ReadArtikel(e)); });
}

void TArtikelKatalog::ReadDealer(const QDomElement& root, const THaendler& previous,
                                 const THaendlerLookup& lookup)
{
    const QDomElement dealer = root.firstChildElement(QStringLiteral("dealer"));
    // The dealer is optional. All three dealer fields are reset, so that nothing from an earlier
    // read survives.
    if (dealer.isNull()) {
        m_haendlerNr = 0;
        m_haendler.Clear();
        m_postal = false;
        return;
    }
    m_haendlerNr = TArtikelXml::ParseInt(dealer.text());
    // The previous dealer data is the starting point, and the lookup is applied on top of it;
    // without a lookup function the previous data stays, even if its number differs from
    // m_haendlerNr.
    m_haendler = previous;
    if (lookup)
        m_haendler.Assign(lookup(m_haendlerNr).get());
    // Once a dealer element exists, its "delivery" attribute is required. "Postal" in any case
    // sets the flag; other texts clear it.
    m_postal = Attr(dealer, "delivery").compare(QLatin1String("postal"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TArtikel> TArtikelKatalog::ReadArtikel(const QDomElement& e) const
{
    auto artikel = std::make_unique<TArtikel>();
    TArtikel& a = *artikel;
    a.SetNumber(Attr(e, "number"));
    a.SetName(Attr(e, "name"));
    a.SetDsc(Attr(e, "dsc"));
    // Category is optional, and an id that matches no product line is not an error: the article
    // then keeps its default one. The line is copied, so later changes to the list do not reach
    // the article.
    if (e.hasAttribute(QStringLiteral("category"))) {
        if (const TProduktLinie* line = FindProduktLinie(e.attribute(QStringLiteral("category"))))
            a.SetProduktLinie(*line);
    }
    a.SetActive(TFixedFormat::TextToBool(Attr(e, "active")));
    if (e.hasAttribute(QStringLiteral("system")))
        a.SetSystem(TFixedFormat::TextToBool(e.attribute(QStringLiteral("system"))));
    if (e.hasAttribute(QStringLiteral("default")))
        a.SetDefault(TFixedFormat::TextToBool(e.attribute(QStringLiteral("default"))));

    const QDomElement group = e.firstChildElement(QStringLiteral("group"));
    // The group is referenced by the text of a child element, not by an attribute like the
    // category. An unknown id leaves the group empty, and WriteArtikel then writes no group
    // element.
    if (!group.isNull()) {
        if (const TArtikelGruppe* found = FindGruppe(group.text()))
            a.SetGruppe(*found);
    }
    // The fallbacks are the values of the fresh article, so the defaults live in one place, the
    // member initialisers of TArtikel: false, true and false for these three.
    a.SetAllowResize(Bool(e, "allowresize", a.AllowResize()));
    a.SetAllowUploadOptimize(Bool(e, "allowuploadoptimize", a.AllowUploadOptimize()));
    a.SetPluginTitle(Bool(e, "plugintitle", a.PluginTitle()));

    // The size counts only as a pair, led by the width: a width without a height raises, while a
    // height without a width is ignored and both stay 0.
    const QDomElement width = e.firstChildElement(QStringLiteral("width"));
    if (!width.isNull()) {
        const QDomElement height = e.firstChildElement(QStringLiteral("height"));
        if (height.isNull())
            throw Exception(QStringLiteral("Zu Artikel ") + a.Number() +
                            QStringLiteral(" wurde zwar eine Breite, aber keine Höhe eingegeben"));
        a.SetWidth(TArtikelXml::ParseInt(width.text()));
        a.SetHeight(TArtikelXml::ParseInt(height.text()));
    }
    const QDomElement surface = e.firstChildElement(QStringLiteral("oberflaeche"));
    // The article stores the address of the surface, not a copy, so the object that FromString
    // refers to must outlive the article.
    if (!surface.isNull())
        a.SetOberflaeche(TOberflaeche::FromString(surface.text()));
    a.SetBarcode(Text(e, "barcode"));
    const QDomElement preis = e.firstChildElement(QStringLiteral("preis"));
    if (!preis.isNull())
        a.SetPreis(TFixedFormat::TextToFloat(preis.text()));
    a.SetPreisPositionsIncluded(Int(e, "preisPositionsIncluded"));
    a.SetPreisPositionsInterval(Int(e, "preisPositionsInterval"));

    // The text of each element is the price, the rest comes from attributes. AddStaffelPreis keeps
    // the steps sorted by minimum, so their order in the file does not matter: with minimums 50
    // and 10, a quantity of 30 gets the step of 10.
    ForEachChild(e.firstChildElement(QStringLiteral("staffel")), [&](const QDomElement& s) {
        TArtikelStaffelPreis step;
        step.SetMin(TArtikelXml::ParseInt(Attr(s, "min")));
        step.SetNumber(Attr(s, "number"));
        step.SetBarcode(Attr(s, "barcode"));
        step.SetPreis(TFixedFormat::TextToFloat(s.text()));
        a.AddStaffelPreis(step);
    });
    ForEachChild(e.firstChildElement(QStringLiteral("aktionen")), [&](const QDomElement& r) {
        TArtikelAktionsPreis rule;
        rule.SetInterval(TArtikelXml::ParseInt(Attr(r, "interval")));
        // Accepts "percent", "value" and "total" in any case; another word raises and so ends the
        // reading of the whole catalogue.
        rule.SetType(TArtikelAktionsPreis::ReduzierungFromString(Attr(r, "type")));
        rule.SetValue(TFixedFormat::TextToFloat(r.text()));
        a.AddAktionsPreis(rule);
    });
    ForEachChild(e.firstChildElement(QStringLiteral("addons")), [&](const QDomElement& z) {
        TArtikelZuschlag addon;
        addon.SetDepends(TArtikelZuschlag::DependencyFromString(Attr(z, "depends")));
        // The comparator may be missing, in which case the surcharge keeps its initial one.
        // WriteArtikel writes it out every time, so it becomes explicit after a save.
        if (z.hasAttribute(QStringLiteral("comparator")))
            addon.SetComparator(
                TArtikelZuschlag::ComparatorFromString(z.attribute(QStringLiteral("comparator"))));
        addon.SetCriteria(Attr(z, "criteria"));
        addon.SetGroup(Attr(z, "group"));
        addon.SetValue(TFixedFormat::TextToFloat(Attr(z, "value")));
        a.AddZuschlag(addon);
    });
    // Options have no enclosing list: each "options" child of the article is one complete option.
    // That is why all children are visited and filtered by tag name, here in any case.
    ForEachChild(e, [&](const QDomElement& child) {
        if (child.tagName().compare(QLatin1String("options"), Qt::CaseInsensitive) == 0) {
            TArtikelAuspraegung option;
            option.Load(child);
            a.AddAuspraegung(option);
        }
    });
    return artikel;
}

void TArtikelKatalog::WriteXml(QDomDocument& doc) const
{
    QDomElement root = doc.documentElement();
    // The element is taken by value because setAttribute is not const; QDom handles share their
    // node, so the change still lands in the document. Only the default article is written, and
    // categories without a matching line stay untouched.
    ForEachChild(root.firstChildElement(QStringLiteral("categories")), [&](QDomElement e) {
        if (const TProduktLinie* line = FindProduktLinie(e.attribute(QStringLiteral("id"))))
            e.setAttribute(QStringLiteral("defaultartikel"), line->DefaultArtikel());
    });

    QDomElement groups = root.firstChildElement(QStringLiteral("groups"));
    if (groups.isNull())
        groups = root.appendChild(doc.createElement(QStringLiteral("groups"))).toElement();
    // The old entries have to go before the list is rebuilt, otherwise each save would append all
    // groups once more.
    RemoveChildren(groups);
    for (const TArtikelGruppe& group : m_gruppen) {
        QDomElement g = doc.createElement(QStringLiteral("group"));
        g.setAttribute(QStringLiteral("id"), group.Id());
        g.setAttribute(QStringLiteral("name"), group.Name());
        if (!group.SpecialEffects())
            g.setAttribute(QStringLiteral("specialEffects"), TFixedFormat::BoolToText(false));
        groups.appendChild(g);
    }

    QDomElement articles = root.firstChildElement(QStringLiteral("articles"));
    if (articles.isNull())
        articles = root.appendChild(doc.createElement(QStringLiteral("articles"))).toElement();
    RemoveChildren(articles);
    for (const auto& artikel : m_artikel)
        WriteArtikel(articles, *artikel);
}

void TArtikelKatalog::WriteArtikel(QDomElement& parent, const TArtikel& a) const
{
    QDomDocument doc = parent.ownerDocument();
    QDomElement e = doc.createElement(QStringLiteral("article"));
    // Appending before filling works because e is a handle to the shared node: attributes and
    // children added below show up in the document.
    parent.appendChild(e);
    e.setAttribute(QStringLiteral("name"), a.Name());
    e.setAttribute(QStringLiteral("number"), a.Number());
    e.setAttribute(QStringLiteral("dsc"), a.Dsc());
    e.setAttribute(QStringLiteral("active"), TFixedFormat::BoolToText(a.Active()));
    if (!a.Category().IsEmpty())
        e.setAttribute(QStringLiteral("category"), a.Category().Id());
    if (a.System())
        e.setAttribute(QStringLiteral("system"), TFixedFormat::BoolToText(true));
    if (a.Default())
        e.setAttribute(QStringLiteral("default"), TFixedFormat::BoolToText(true));

    // Compares addresses, not contents: a new article points to the one object that Keine returns,
    // and only a different surface is written.
    if (&a.Oberflaeche() != &TOberflaeche::Keine())
        TXmlTools::AppendTextChild(e, QStringLiteral("oberflaeche"), a.Oberflaeche().GetDisplayText());
    if (!a.Group().IsEmpty())
        TXmlTools::AppendTextChild(e, QStringLiteral("group"), a.Group().Id());
    // Width and height go out together, since ReadArtikel raises on a width alone. A width of 0
    // writes neither, which reads back as 0 and 0.
    if (a.Width() > 0) {
        TXmlTools::AppendTextChild(e, QStringLiteral("width"), QString::number(a.Width()));
        TXmlTools::AppendTextChild(e, QStringLiteral("height"), QString::number(a.Height()));
    }
    if (!a.Barcode().isEmpty())
        TXmlTools::AppendTextChild(e, QStringLiteral("barcode"), a.Barcode());
    TXmlTools::AppendTextChild(e, QStringLiteral("allowresize"), TFixedFormat::BoolToText(a.AllowResize()));
    // Written only when it differs from the default of true, which ReadArtikel restores for a
    // missing element; plugintitle below does the same with its default of false.
    if (!a.AllowUploadOptimize())
        TXmlTools::AppendTextChild(e, QStringLiteral("allowuploadoptimize"), TFixedFormat::BoolToText(false));
    if (a.PluginTitle())
        TXmlTools::AppendTextChild(e, QStringLiteral("plugintitle"), TFixedFormat::BoolToText(true));
    TXmlTools::AppendTextChild(e, QStringLiteral("preis"), TFixedFormat::FloatToText(a.Preis()));
    TXmlTools::AppendTextChild(e, QStringLiteral("preisPositionsIncluded"),
                               QString::number(a.PreisPositionsIncluded()));
    TXmlTools::AppendTextChild(e, QStringLiteral("preisPositionsInterval"),
                               QString::number(a.PreisPositionsInterval()));

    // Empty lists leave no element behind; ReadArtikel treats a missing list like an empty one.
    // The same holds for promotions and surcharges.
    if (!a.Staffel().empty()) {
        QDomElement list = doc.createElement(QStringLiteral("staffel"));
        e.appendChild(list);
        for (const TArtikelStaffelPreis& step : a.Staffel()) {
            // AppendTextChild hands back the new element, so the price becomes its text and the
            // remaining fields its attributes, the split that ReadArtikel expects.
            QDomElement s = TXmlTools::AppendTextChild(list, QStringLiteral("staffelpreis"),
                                                       TFixedFormat::FloatToText(step.Preis()));
            s.setAttribute(QStringLiteral("min"), QString::number(step.Min()));
            s.setAttribute(QStringLiteral("number"), step.Number());
            s.setAttribute(QStringLiteral("barcode"), step.Barcode());
        }
    }
    if (!a.Aktionen().empty()) {
        QDomElement list = doc.createElement(QStringLiteral("aktionen"));
        e.appendChild(list);
        for (const TArtikelAktionsPreis& rule : a.Aktionen()) {
            QDomElement r = TXmlTools::AppendTextChild(list, QStringLiteral("aktionspreis"),
                                                       TFixedFormat::FloatToText(rule.Value()));
            r.setAttribute(QStringLiteral("interval"), QString::number(rule.Interval()));
            r.setAttribute(QStringLiteral("type"), TArtikelAktionsPreis::ReduzierungToString(rule.Type()));
        }
    }
    if (!a.Addons().empty()) {
        QDomElement list = doc.createElement(QStringLiteral("addons"));
        e.appendChild(list);
        for (const TArtikelZuschlag& addon : a.Addons()) {
            QDomElement z = doc.createElement(QStringLiteral("addon"));
            z.setAttribute(QStringLiteral("depends"), TArtikelZuschlag::DependencyToString(addon.Depends()));
            z.setAttribute(QStringLiteral("comparator"),
                           TArtikelZuschlag::ComparatorToString(addon.Comparator()));
            z.setAttribute(QStringLiteral("criteria"), addon.Criteria());
            z.setAttribute(QStringLiteral("group"), addon.Group());
            z.setAttribute(QStringLiteral("value"), TFixedFormat::FloatToText(addon.Value()));
            list.appendChild(z);
        }
    }
    for (const TArtikelAuspraegung& option : a.Options()) {
        QDomElement o = doc.createElement(QStringLiteral("options"));
        e.appendChild(o);
        o.setAttribute(QStringLiteral("type"), option.Type());
        // Load fills a missing title with the type, so an option read without a title is saved
        // with one equal to its type.
        o.setAttribute(QStringLiteral("title"), option.Title());
        // The preselected value is written too, so that a saved catalogue keeps it.
        if (!option.Default().isEmpty())
            o.setAttribute(QStringLiteral("default"), option.Default());
        // Values keep their order, which matters for duplicates because FindValue prefers the last
        // one.
        for (const TArtikelAuspraegungValue& value : option.Values()) {
            QDomElement v = TXmlTools::AppendTextChild(o, QStringLiteral("value"), value.Text());
            v.setAttribute(QStringLiteral("type"), value.Code());
        }
    }
}

} // namespace kvr
