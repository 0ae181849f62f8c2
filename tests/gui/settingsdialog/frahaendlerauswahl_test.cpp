// The dealer page: the choice by number, the search area with one dealer, the delivery choice and what
// the page hands to the settings.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

#include "gui/settingsdialog/frahaendlerauswahl.h"
#include "gui/settingsdialog/haendlergridadapter.h"
#include "gui/settingsdialog/haendlergridfilter.h"
#include "settings/user/usersettings.h"
#include "support/haendlerlistfixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

namespace kvr {
namespace {

class FraHaendlerAuswahlTest : public ::testing::Test
{
protected:
    void Load(std::shared_ptr<const THaendlerList> list = test::SeveralHaendler(),
              bool shopWithPostal = false)
    {
        m_frame = std::make_unique<TFraHaendlerAuswahl>(m_settings, std::move(list),
                                                        THaendlerPostalOffer{true, 9000});
        m_frame->OnDealerChanged = [this] { ++m_changes; };
        m_frame->OnShowPage = [this] { ++m_pageShown; };
        m_frame->resize(640, 420);
        m_frame->LoadDealers(shopWithPostal);
        m_frame->show();
    }
    /// Selects the grid row of the dealer `name` the way a single click does.
    void ClickRow(const QString& name)
    {
        QTableView& grid = m_frame->Grid();
        for (int row = 0; row < grid.model()->rowCount(); ++row) {
            const QModelIndex index = grid.model()->index(row, THaendlerGridAdapter::ColName);
            if (index.data().toString() == name) {
                grid.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
                return;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    QString Search(const QString& place)
    {
        m_frame->PlaceField().setText(place);
        return test::ThrownMessage([this] { m_frame->Search(); });
    }
    QLineEdit* Field(const char* name) const
    {
        return m_frame->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    TUserSettings m_settings;
    std::unique_ptr<TFraHaendlerAuswahl> m_frame;
    int m_changes = 0;
    int m_pageShown = 0;
};

TEST_F(FraHaendlerAuswahlTest, TwoStarsAndANumberChooseThatDealerEvenAnInternalOne)
{
    Load();
    struct Case
    {
        const char* place;
        const char* error;
        int dealer;
    };
    const Case cases[] = {
        {"**1234", "", 1234},
        {"**abc", "abc ist keine gültige Händlernummer", 1234},
        {"**9999", "Es wurde kein Händler mit der Nr. 9999 gefunden", 1234},
        {"Linz**1003", "", 1234},
        {"** 1003", "", 1003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const QString error = Search(QString::fromUtf8(c.place));
        EXPECT_EQ(error, *c.error ? QString::fromUtf8(c.error) : test::kNothingThrown);
        EXPECT_EQ(m_frame->Dealer().Id(), c.dealer);
    }
    EXPECT_EQ(Field("edtHaendlerName")->text(), QStringLiteral("Foto Eder"));
    EXPECT_EQ(Field("edtHaendlerOrt")->text(), QStringLiteral("Wels"));
    EXPECT_EQ(m_changes, 2) << "each dealer chosen by number counts as a change";
}

TEST_F(FraHaendlerAuswahlTest, WithOneDealerTheSearchIsHidden)
{
    for (const int count : {1, 2}) {
        SCOPED_TRACE(count);
        auto list = std::make_shared<THaendlerList>();
        for (int i = 0; i < count; ++i)
            list->Add(test::MakeHaendler(1001 + i, QStringLiteral("Foto %1").arg(i), QStringLiteral("4020"),
                                         QStringLiteral("Linz"), QStringLiteral("S")));
        Load(list);
        EXPECT_EQ(m_frame->Grid().isVisible(), count != 1);
        EXPECT_EQ(m_frame->SearchButton().isVisible(), count != 1);
        EXPECT_EQ(m_frame->TypeBox().isVisible(), count != 1);
        EXPECT_EQ(m_frame->findChild<QPushButton*>(QStringLiteral("btnPostversand"))->isVisible(),
                  count != 1);
    }
}

TEST_F(FraHaendlerAuswahlTest, TheDeliveryChoiceShowsOnlyForADealerThatOffersIt)
{
    m_settings.SetHaendler(1002);
    Load(test::SeveralHaendler(), true);
    EXPECT_EQ(m_frame->Dealer().Name(), QStringLiteral("Bildwerk"));
    EXPECT_TRUE(m_frame->PostalRadio().isVisible());
    EXPECT_TRUE(m_frame->PostalRadio().isChecked());
    EXPECT_EQ(m_frame->TypeBox().currentText(), QStringLiteral("Alle Händler"));

    m_frame->SelectPostalDealer();
    EXPECT_EQ(m_frame->Dealer().Id(), 9000);
    EXPECT_FALSE(m_frame->PostalRadio().isVisible());
    EXPECT_EQ(m_changes, 1);
}

TEST_F(FraHaendlerAuswahlTest, ARowSelectedWithoutADoubleClickIsSaved)
{
    m_settings.SetHaendler(1001);
    Load();
    ClickRow(QStringLiteral("Foto Eder"));
    bool shopWithPostal = true;
    m_frame->SaveDealer(shopWithPostal);
    EXPECT_EQ(m_settings.HaendlerId(), 1003);
    EXPECT_FALSE(shopWithPostal);

    // A dealer chosen otherwise wins over a selected row.
    Search(QStringLiteral("**1004"));
    ClickRow(QStringLiteral("Bildwerk"));
    m_frame->SaveDealer(shopWithPostal);
    EXPECT_EQ(m_settings.HaendlerId(), 1004);
}

TEST_F(FraHaendlerAuswahlTest, ADoubleClickChoosesTheRow)
{
    Load();
    QTableView& grid = m_frame->Grid();
    QString message;
    EXPECT_FALSE(m_frame->ValidateDealer(message));
    EXPECT_EQ(message, QStringLiteral("Bitte wählen Sie einen Händler in Ihrer Nähe."));
    const QModelIndex first = grid.model()->index(0, THaendlerGridAdapter::ColName);
    Q_EMIT grid.doubleClicked(first);
    EXPECT_EQ(m_frame->Dealer().Name(), QStringLiteral("Bildwerk")) << "the first row by name";
    EXPECT_EQ(m_changes, 1);
    EXPECT_TRUE(m_frame->ValidateDealer(message));
}

TEST_F(FraHaendlerAuswahlTest, WithoutADealerTheSaveStopsSilentlyOnThePage)
{
    Load();
    bool shopWithPostal = false;
    EXPECT_THROW(m_frame->SaveDealer(shopWithPostal), SilentAbort);
    EXPECT_EQ(m_pageShown, 1);
    EXPECT_FALSE(m_settings.HaendlerId());
}

} // namespace
} // namespace kvr
