#pragma once

// Dealer lists for the tests of the dealer page.

#include <memory>

#include <QString>

#include "business/catalogue/haendlerlist.h"

namespace kvr::test {

/// A dealer as the dealer file describes it; `type` is the file's type text ("S", "SP", "V", "P").
inline std::unique_ptr<THaendler> MakeHaendler(int id, const QString& name, const QString& zip,
                                               const QString& city, const QString& type)
{
    auto haendler = std::make_unique<THaendler>();
    haendler->SetId(id);
    haendler->SetName(name);
    haendler->SetStreet(QStringLiteral("Hauptstraße %1").arg(id % 100));
    haendler->SetZip(zip);
    haendler->SetCity(city);
    haendler->SetType(type);
    return haendler;
}

/// Shops in Linz and Wels (one with the choice of postal delivery), a postal dealer, the internal
/// dealer 1234 and the postal-delivery dealer 9000.
inline std::shared_ptr<const THaendlerList> SeveralHaendler()
{
    auto list = std::make_shared<THaendlerList>();
    list->Add(MakeHaendler(1001, QStringLiteral("Foto Huber"), QStringLiteral("4020"), QStringLiteral("Linz"),
                           QStringLiteral("S")));
    list->Add(MakeHaendler(1002, QStringLiteral("Bildwerk"), QStringLiteral("4021"), QStringLiteral("Linz"),
                           QStringLiteral("SP")));
    list->Add(MakeHaendler(1003, QStringLiteral("Foto Eder"), QStringLiteral("4600"), QStringLiteral("Wels"),
                           QStringLiteral("S")));
    list->Add(MakeHaendler(1004, QStringLiteral("Versand Nord"), QStringLiteral("1010"),
                           QStringLiteral("Wien"), QStringLiteral("P")));
    list->Add(MakeHaendler(1234, QStringLiteral("Labor intern"), QStringLiteral("4020"),
                           QStringLiteral("Linz"), QStringLiteral("V")));
    list->Add(MakeHaendler(9000, QStringLiteral("Postversand"), QStringLiteral("1100"),
                           QStringLiteral("Wien"), QStringLiteral("P")));
    return list;
}

} // namespace kvr::test
