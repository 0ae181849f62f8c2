#pragma once

// An article of the catalogue.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "business/catalogue/artikelaktionspreis.h"
#include "business/catalogue/artikelauspraegung.h"
#include "business/catalogue/artikelgruppe.h"
#include "business/catalogue/artikelstaffelpreis.h"
#include "business/catalogue/artikelzuschlag.h"
#include "business/catalogue/oberflaeche.h"
#include "business/catalogue/produktlinie.h"

namespace kvr {

/// What the lab sells under one number: names, base price, flags, print size and surface, and its own
/// copies of product line, group, step prices, promotions, surcharges and options. Copies are deep.
class TArtikel
{
public:
    TArtikel() = default;

    const QString& Number() const { return m_number; }
    void SetNumber(const QString& number) { m_number = number; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    /// Short text for the order description.
    const QString& Dsc() const { return m_dsc; }
    void SetDsc(const QString& dsc) { m_dsc = dsc; }
    double Preis() const { return m_preis; }
    void SetPreis(double preis) { m_preis = preis; }
    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool System() const { return m_system; }
    void SetSystem(bool system) { m_system = system; }
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault) { m_default = isDefault; }

    const TProduktLinie& Category() const { return m_category; }
    const TArtikelGruppe& Group() const { return m_group; }
    void SetProduktLinie(const TProduktLinie& line) { m_category.Assign(line); }
    void SetGruppe(const TArtikelGruppe& group) { m_group.Assign(group); }

    const TOberflaeche& Oberflaeche() const { return *m_oberflaeche; }
    void SetOberflaeche(const TOberflaeche& surface) { m_oberflaeche = &surface; }

    /// Product size in whole centimetres.
    std::int32_t Width() const { return m_width; }
    void SetWidth(std::int32_t width) { m_width = width; }
    std::int32_t Height() const { return m_height; }
    void SetHeight(std::int32_t height) { m_height = height; }

    const QString& Barcode() const { return m_barcode; }
    void SetBarcode(const QString& barcode) { m_barcode = barcode; }
    bool AllowResize() const { return m_allowresize; }
    void SetAllowResize(bool allow) { m_allowresize = allow; }
    bool AllowUploadOptimize() const { return m_allowuploadoptimize; }
    void SetAllowUploadOptimize(bool allow) { m_allowuploadoptimize = allow; }
    bool PluginTitle() const { return m_plugintitle; }
    void SetPluginTitle(bool pluginTitle) { m_plugintitle = pluginTitle; }
    std::int32_t PreisPositionsIncluded() const { return m_preisPositionsIncluded; }
    void SetPreisPositionsIncluded(std::int32_t pages) { m_preisPositionsIncluded = pages; }
    std::int32_t PreisPositionsInterval() const { return m_preisPositionsInterval; }
    void SetPreisPositionsInterval(std::int32_t pages) { m_preisPositionsInterval = pages; }

    /// Sorted by minimum quantity, ascending.
    const std::vector<TArtikelStaffelPreis>& Staffel() const { return m_staffel; }
    /// In file order.
    const std::vector<TArtikelAktionsPreis>& Aktionen() const { return m_aktionen; }
    /// Sorted by surcharge group.
    const std::vector<TArtikelZuschlag>& Addons() const { return m_addons; }
    /// In file order.
    const std::vector<TArtikelAuspraegung>& Options() const { return m_options; }

    /// Copies every field of `other`, its order-description text included.
    void Assign(const TArtikel& other) { *this = other; }

    bool IsEmpty() const { return m_number.isEmpty(); }
    bool HasFormat() const { return m_width >= 1 && m_height >= 1; }
    bool HasAktionen() const { return !m_aktionen.empty(); }

    void AddStaffelPreis(const TArtikelStaffelPreis& step);
    void AddAktionsPreis(const TArtikelAktionsPreis& rule);
    void AddZuschlag(const TArtikelZuschlag& addon);
    void AddAuspraegung(const TArtikelAuspraegung& option);

    /// The step with the highest minimum not above `quantity`; null when none.
    const TArtikelStaffelPreis* FindStaffelPreis(std::int32_t quantity) const;
    /// The unit price for `quantity`: that of its step, else the base price.
    double GetPreis(std::int32_t quantity) const;
    /// The first option whose type equals `type` in any case; when none, null or, with `mustExist`,
    /// the error "Auspraegung <type> not found".
    const TArtikelAuspraegung* FindAuspraegung(const QString& type, bool mustExist) const;
    /// The texts of the values that a blank-separated list of option codes names, joined by ", ".
    QString GetAuspraegungText(const QString& codes) const;

private:
    QString m_number;
    QString m_name;
    QString m_dsc;
    double m_preis = 0;
    bool m_active = false;
    bool m_system = false;
    bool m_default = false;
    TProduktLinie m_category;
    TArtikelGruppe m_group;
    const TOberflaeche* m_oberflaeche = &TOberflaeche::Keine();
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    QString m_barcode;
    bool m_allowresize = false;
    bool m_allowuploadoptimize = true;
    bool m_plugintitle = false;
    std::int32_t m_preisPositionsIncluded = 0;
    std::int32_t m_preisPositionsInterval = 0;
    std::vector<TArtikelStaffelPreis> m_staffel;
    std::vector<TArtikelAktionsPreis> m_aktionen;
    std::vector<TArtikelZuschlag> m_addons;
    std::vector<TArtikelAuspraegung> m_options;
};

/// An owning list of articles in file order.
class TArtikelList
{
public:
    int Count() const { return int(m_items.size()); }
    /// The article at `index` (0 <= index < Count()).
    const TArtikel& GetItem(int index) const { return *m_items.at(std::size_t(index)); }
    TArtikel& GetItem(int index) { return *m_items.at(std::size_t(index)); }
    void Add(std::unique_ptr<TArtikel> artikel) { m_items.push_back(std::move(artikel)); }
    void Clear() { m_items.clear(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<TArtikel>> m_items;
};

} // namespace kvr
