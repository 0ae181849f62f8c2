/*
 * Parses a fixed XML text into the article catalogue that the chooser tests share. Each call loads
 * a new catalogue, and callers hold it through a shared pointer to const. The tests name its
 * articles, groups, prices and option codes literally, so a change to the text has to be followed
 * there.
 */
#pragma once

// A small catalogue for the article choosers: three product lines (one exclusive), groups whose ids
// sort differently as text and as numbers, inactive and system articles, a long article number and
// options with and without a default.

#include <memory>

#include "business/catalogue/artikelkatalog.h"
#include "support/preisfixture.h"

namespace kvr::test {

// The order of the articles is part of the test data. P1 is the first of group 2 and P2 the first
// of group 10, which decides the fallback for a default article, and the long poster number stands
// eighth. N1 and the long poster have no category, so they belong to no product line. Prices are
// written with a decimal comma, and some articles have none.
inline std::shared_ptr<const TArtikelKatalog> ArticleChoiceCatalogue()
{
    static const char* const xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<artikelstamm version="20260101000000">
  <systemarticles><cd>S1</cd><basefee>S1</basefee><delivery>S1</delivery></systemarticles>
  <categories>
    <category id="A" name="Linie A" defaultartikel="P2"/>
    <category id="B" name="Linie B" defaultartikel="B1"/>
    <category id="X" name="Exklusiv" defaultartikel="X1" exklusiv="1"/>
  </categories>
  <groups>
    <group id="10" name="Poster"/>
    <group id="2" name="Abzüge"/>
    <group id="3" name="Leer"/>
  </groups>
  <articles>
    <article number="P1" name="Abzug 10x15" dsc="P1" category="A" active="True"><group>2</group><preis>0,19</preis></article>
    <article number="P2" name="Poster 20x30" dsc="P2" category="A" active="True"><group>10</group><preis>4,5</preis>
      <width>30</width><height>20</height></article>
    <article number="N1" name="Abzug 13x18" dsc="N1" active="True" default="True"><group>2</group><preis>0,29</preis></article>
    <article number="B1" name="Abzug B" dsc="B1" category="B" active="True"><group>2</group></article>
    <article number="X1" name="Poster exklusiv" dsc="X1" category="X" active="True"><group>10</group></article>
    <article number="I1" name="Inaktiv" dsc="I1" active="0"><group>2</group></article>
    <article number="S1" name="System" dsc="S1" active="True" system="True"><group>2</group></article>
    <article number="POSTER-2030-GLANZ-XXL" name="Poster XXL glänzend" dsc="POSTER-2030-GLANZ-XXL" active="True"><group>10</group>
      <preis>1234,5</preis>
      <options type="Rand" title="Bildrand" default="R0">
        <value type="R0">ohne Rand</value>
        <value type="RW">weißer Rand</value>
      </options>
      <options type="Korrektur" title="Korrektur">
        <value type="AK">Autokorrektur</value>
        <value type="KK">keine Korrektur</value>
      </options>
    </article>
  </articles>
</artikelstamm>)";
    return LoadKatalog(QByteArray(xml));
}

} // namespace kvr::test
