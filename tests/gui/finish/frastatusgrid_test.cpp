// The status grid: rows appended or changed, descriptions cut to the grid's width, error marks, the
// progress of the last row and truncation from the top.
#include <QDateTime>
#include <QTableView>

#include <gtest/gtest.h>

#include "gui/finish/frastatusgrid.h"

namespace kvr {
namespace {

// Rows are added, overwritten and cut through a real grid widget and then read back from its
// model. This helper lists the descriptions from top to bottom, so one comparison shows which rows
// survived and in which order. Each test makes its own grid, so the tests do not depend on one
// another.
QStringList Texts(const TStatusGridModel& model)
{
    QStringList texts;
    for (int i = 0; i < model.Count(); ++i)
        texts << model.Row(i).Beschreibung;
    return texts;
}

TEST(StatusGrid, AppendsRowsAndChangesTheLastWithoutAppend)
{
    TFraStatusGrid grid;
    const QDateTime noon(QDate(2026, 12, 24), QTime(12, 0, 5));
    // The clock is fixed before the first row is added, because a row takes its time when it is
    // written.
    grid.Model().SetClock([noon] { return noon; });
    grid.AddStatus(QStringLiteral("Übertragung mit Ftp starten"), 2);
    grid.AddStatus(QStringLiteral("Datei 1-bild1.jpg"), 2, 0);
    // The false overwrites the last row, so four calls leave three rows and the file's progress
    // goes from 0 to 100 in place.
    grid.AddStatus(QStringLiteral("Datei 1-bild1.jpg übertragen"), 2, 100, false);
    grid.AddStatus(QStringLiteral("Verbindung unterbrochen"), 0);

    EXPECT_EQ(Texts(grid.Model()), (QStringList{"Übertragung mit Ftp starten", "Datei 1-bild1.jpg übertragen",
                                                "Verbindung unterbrochen"}));
    EXPECT_EQ(grid.Model().Row(1).Fortschritt, 100);
    // The third argument's 2 is stored as status 0 and a 0 as the error status 1, so the argument
    // and the stored value must not be mixed up.
    EXPECT_EQ(grid.Model().Row(0).Status, 0);
    EXPECT_EQ(grid.Model().Row(2).Status, 1);
    EXPECT_EQ(grid.Model().Row(2).Datum, noon);
    EXPECT_EQ(grid.Model().data(grid.Model().index(2, TStatusGridModel::colZeitpunkt)).toString(),
              QStringLiteral("12:00:05"));
    EXPECT_EQ(grid.Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Zeitpunkt"));
    EXPECT_FALSE(grid.Model().flags(grid.Model().index(0, 2)) & Qt::ItemIsEditable);
}

TEST(StatusGrid, AChangeOnAnEmptyGridAddsTheRow)
{
    TFraStatusGrid grid;
    // There is no last row to change here, so the call must append one and not reach for row -1.
    grid.AddStatus(QStringLiteral("Start"), 2, 30, false);
    ASSERT_EQ(grid.Model().Count(), 1);
    EXPECT_EQ(grid.Model().Row(0).Fortschritt, 30);
}

TEST(StatusGrid, KeepsOnlyTheCharactersOfItsWidth)
{
    const QString text(300, QLatin1Char('x'));
    TFraStatusGrid wide;
    wide.AddStatus(text, 2);
    // 255 characters is the width of a grid made without one; the upload page passes its own.
    EXPECT_EQ(wide.Model().Row(0).Beschreibung.size(), 255);
    TFraStatusGrid upload(nullptr, 150);
    upload.AddStatus(text, 2);
    EXPECT_EQ(upload.Model().Row(0).Beschreibung.size(), 150);
}

TEST(StatusGrid, SetsTheProgressOfTheLastRowOnly)
{
    TFraStatusGrid grid;
    grid.SetProgress(40); // no rows: nothing to change
    grid.AddStatus(QStringLiteral("a"), 2);
    grid.AddStatus(QStringLiteral("b"), 2);
    grid.SetProgress(40);
    // A row added without a progress starts at 0 and keeps it when a later row advances.
    EXPECT_EQ(grid.Model().Row(0).Fortschritt, 0);
    EXPECT_EQ(grid.Model().Row(1).Fortschritt, 40);
}

TEST(StatusGrid, TruncateKeepsTheLastRowsWhenThereAreEnough)
{
    struct Case
    {
        int rows;
        int keep;
        QStringList left;
    };
    // The cases cover more rows than wanted, fewer, exactly as many, and a keep of 0, which
    // empties the grid.
    const Case cases[] = {
        {5, 3, {"3", "4", "5"}},
        {2, 3, {"1", "2"}},
        {3, 3, {"1", "2", "3"}},
        {4, 0, {}},
    };
    for (const Case& c : cases) {
        TFraStatusGrid grid;
        for (int i = 1; i <= c.rows; ++i)
            grid.AddStatus(QString::number(i), 2);
        grid.Truncate(c.keep);
        EXPECT_EQ(Texts(grid.Model()), c.left) << c.rows << " rows, keep " << c.keep;
    }
}

TEST(StatusGrid, ALongDescriptionMakesItsRowTallerAndIsNeverSorted)
{
    TFraStatusGrid grid;
    // The height of a wrapped row depends on the column width, so the grid gets its size and is
    // shown before the rows are added.
    grid.resize(500, 300);
    grid.show();
    grid.AddStatus(QStringLiteral("kurz"), 2);
    // Four times 52 characters make 208, below the limit of 255, so the whole text counts for the
    // row height.
    grid.AddStatus(QStringLiteral("Die Verbindung wurde unerwartet vom Server beendet. ").repeated(4), 0);
    EXPECT_GT(grid.View().rowHeight(1), grid.View().rowHeight(0));
    EXPECT_FALSE(grid.View().isSortingEnabled());
    EXPECT_GE(grid.View().columnWidth(TStatusGridModel::colFortschritt), 90);
}

} // namespace
} // namespace kvr
