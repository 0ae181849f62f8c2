// The order status query against the lab simulator.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "business/export/auftragstatusquery.h"
#include "support/auftragsenderfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

using St = TAuftragServerStatus;

// Codes 4 and 13 both mean delivered. Unlisted numbers and text that is no number end as Unbekannt
// and raise nothing.
TEST(AuftragStatusQueryCodes, EveryCodeHasItsState)
{
    const std::vector<std::pair<const char*, St>> cases{
        {"0", St::Upload},       {"1", St::UploadLaeuft},  {"2", St::AmServer},   {"3", St::ImLabor},
        {"4", St::Ausgeliefert}, {"13", St::Ausgeliefert}, {"-1", St::Storniert}, {"-99", St::NichtGefunden},
        {"5", St::Unbekannt},    {"", St::Unbekannt},      {"OK", St::Unbekannt}, {"-2", St::Unbekannt},
    };
    for (const auto& [code, status] : cases)
        EXPECT_EQ(TAuftragStatusQuery::StatusFromCode(QString::fromLatin1(code)), status) << code;
}

class AuftragStatusQueryLabTest : public test::AuftragSenderLabTest
{
};

TEST_F(AuftragStatusQueryLabTest, LabAnswersAreMapped)
{
    // Order 1002 gets a code without a state of its own, while 9999 is not in the simulator's list
    // at all. The first gives Unbekannt, the second NichtGefunden, and the two must stay apart.
    m_lab.SetLab(QJsonObject{
        {"orderstatus", QJsonObject{{"1001", "13"}, {"1002", "5"}, {"1003", "3"}, {"1004", "-1"}}}});
    const std::vector<std::pair<const char*, St>> cases{
        {"1001", St::Ausgeliefert}, {"1002", St::Unbekannt},     {"1003", St::ImLabor},
        {"1004", St::Storniert},    {"9999", St::NichtGefunden},
    };
    for (const auto& [nr, status] : cases) {
        // A new query for each number keeps a state left by the previous one from satisfying the
        // check.
        TAuftragStatusQuery query;
        query.Execute(QString::fromLatin1(nr));
        EXPECT_EQ(query.Status(), status) << nr;
    }
    const QList<QJsonObject> requests = m_lab.RequestsFor(QStringLiteral("order.status"));
    ASSERT_FALSE(requests.isEmpty());
    // The first recorded request belongs to the first case, order 1001, so the values below depend
    // on the order of the list above.
    const QUrlQuery query(requests.front().value("rawquery").toString());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("mode")), QStringLiteral("status"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("order")), QStringLiteral("1001"));
    // The key is the lower-case hex MD5 of a text that ends in the order number, so it differs
    // from order to order.
    EXPECT_EQ(
        query.queryItemValue(QStringLiteral("key")),
        QString::fromLatin1(QCryptographicHash::hash("kundestatus1001", QCryptographicHash::Md5).toHex()));
}

TEST_F(AuftragStatusQueryLabTest, OrderBookedAtTheLabReportsItsState)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    // A prepare-only sender books the order (prepare and start) on this thread.
    auto prepare = std::make_unique<TAuftragSender>(auftrag, true);
    prepare->Execute();
    ASSERT_FALSE(prepare->Failed()) << prepare->StatusText().toStdString();
    TAuftragStatusQuery query;
    // The number comes from the sender that booked the order. As that sender only prepares, the
    // order stays at the running upload.
    query.Execute(prepare->OrderNumber());
    EXPECT_EQ(query.Status(), St::UploadLaeuft);
}

TEST_F(AuftragStatusQueryLabTest, FaultsReachTheCaller)
{
    m_lab.SetFaults(QJsonObject{{"notxml", QJsonArray{"order.status"}}});
    TAuftragStatusQuery query;
    // An answer that is not XML has to end in an exception; otherwise a caller could take a state
    // that was never reported.
    EXPECT_NE(test::ThrownMessage([&] { query.Execute(QStringLiteral("1001")); }), test::kNothingThrown);

    m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"order.status", "-99"}}}});
    // The same object is used again after the failed call. Code -99 is a valid answer, so it sets
    // the state and does not throw.
    query.Execute(QStringLiteral("1001"));
    EXPECT_EQ(query.Status(), St::NichtGefunden);

    m_lab.SetFaults(QJsonObject{{"drop", QJsonArray{"order.status"}}});
    // A dropped connection is reported like an unreadable answer, by an exception and not by a
    // state.
    EXPECT_NE(test::ThrownMessage([&] { query.Execute(QStringLiteral("1001")); }), test::kNothingThrown);
}

} // namespace
} // namespace kvr
