#pragma once

// A surcharge of an article.

#include <QString>

namespace kvr {

enum TArtikelZuschlagDependency : int
{
    zdArticle = 0,
    zdGroup = 1,
    zdCountry = 2,
};

enum TArtikelZuschlagComparator : int
{
    zcEqual = 0,
    zcNotEqual = 1,
};

/// A surcharge ("addon") that applies when the article, its group or the delivery country equals (or
/// differs from) a criteria; within one surcharge group only the highest applicable value counts.
class TArtikelZuschlag
{
public:
    TArtikelZuschlagDependency Depends() const { return m_depends; }
    void SetDepends(TArtikelZuschlagDependency depends) { m_depends = depends; }
    TArtikelZuschlagComparator Comparator() const { return m_comparator; }
    void SetComparator(TArtikelZuschlagComparator comparator) { m_comparator = comparator; }
    const QString& Criteria() const { return m_criteria; }
    void SetCriteria(const QString& criteria) { m_criteria = criteria; }
    const QString& Group() const { return m_group; }
    void SetGroup(const QString& group) { m_group = group; }
    double Value() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    void Assign(const TArtikelZuschlag& other) { *this = other; }

    static QString DependencyToString(TArtikelZuschlagDependency depends);
    static TArtikelZuschlagDependency DependencyFromString(const QString& text);
    static QString ComparatorToString(TArtikelZuschlagComparator comparator);
    static TArtikelZuschlagComparator ComparatorFromString(const QString& text);

private:
    TArtikelZuschlagDependency m_depends = zdArticle;
    TArtikelZuschlagComparator m_comparator = zcEqual;
    QString m_criteria;
    QString m_group;
    double m_value = 0;
};

/// Three-way ordinal (case-sensitive) order of surcharges by their group.
int CompareZuschlagByGroup(const TArtikelZuschlag& a, const TArtikelZuschlag& b);

} // namespace kvr
