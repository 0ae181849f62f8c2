/*
 * Builds a complete catalogue as UTF-8 XML from one text template, in which only the page limits
 * of booklet B1 vary. Booklets refer to articles by number, so each source, target and page
 * article named there needs its entry under the articles.
 */
#pragma once

// A catalogue with prints that can become books, for the booklet tests.

#include <memory>

#include <QByteArray>
#include <QString>

#include "support/preisfixture.h"

namespace kvr::test {

/// Prints P10 offered as the book HEFT with pages SEITE (its limits given);
/// P13's booklet is never suggested; P15's booklet allows at most 25 pages.
inline QByteArray BookletKatalogXml(int pagesMin = 10, int pagesMax = 24)
{
    // Each arg call replaces the lowest numbered placeholder left, so the minimum must come before
    // the maximum; the defaults give pagesMin="10" and pagesMax="24". Another percent sign
    // followed by a digit in the text would be taken for a placeholder too. The limits go in
    // unchecked, even a minimum above the maximum. The XML declaration follows the opening
    // parenthesis directly because nothing may stand before it, not even a line break. Prices are
    // written with a decimal comma.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<artikelstamm version="20260101000000">
  <systemarticles>
    <cd>CD</cd>
    <basefee>GEB</basefee>
    <delivery>VERS</delivery>
  </systemarticles>
  <categories>
    <category id="FOTO" name="Fotos" defaultartikel="P10"/>
  </categories>
  <booklets>
    <booklet id="B1" title="Fotoheft" sourceArticle="P10" targetArticle="HEFT" targetArticlePage="SEITE"
             pagesMin="%1" pagesMax="%2" autoSuggest="True" optMode="out"/>
    <booklet id="B2" title="Stilles Heft" sourceArticle="P13" targetArticle="HEFT" targetArticlePage="SEITE"
             pagesMin="1" pagesMax="24" autoSuggest="False" optMode="in"/>
    <booklet id="B3" title="Ungerades Heft" sourceArticle="P15" targetArticle="HEFT" targetArticlePage="SEITE"
             pagesMin="1" pagesMax="25" autoSuggest="True" optMode="none"/>
  </booklets>
  <articles>
    <article number="P10" name="Abzug 10x15" dsc="10x15" category="FOTO" active="True">
      <width>15</width><height>10</height><preis>0,19</preis>
    </article>
    <article number="P13" name="Abzug 13x18" dsc="13x18" category="FOTO" active="True">
      <width>18</width><height>13</height><preis>0,29</preis>
    </article>
    <article number="P15" name="Abzug 15x20" dsc="15x20" category="FOTO" active="True">
      <width>20</width><height>15</height><preis>0,49</preis>
    </article>
    <article number="HEFT" name="Fotoheft" dsc="Heft" category="FOTO" active="True">
      <preis>9,95</preis>
    </article>
    <article number="SEITE" name="Heftseite" dsc="Seite" active="True" system="True">
      <preis>0</preis>
    </article>
  </articles>
</artikelstamm>
)")
        .arg(pagesMin)
        .arg(pagesMax)
        .toUtf8();
}

} // namespace kvr::test
