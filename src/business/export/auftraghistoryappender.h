#pragma once

// The history file: a fixed-column text entry for each finished order, newest first.

#include <functional>
#include <memory>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "business/order/betrag.h"

namespace kvr {

class TArtikelKatalog;
class TAuftrag;
class THaendler;

/// Puts an entry for a finished order in front of history.txt in the home folder (Windows-1252, CR
/// LF, replaced atomically); the history window reads it. A history.txt left in the program folder
/// by an older version moves to the home folder first.
class TAuftragHistoryAppender
{
public:
    using Clock = std::function<QDateTime()>;

    /// An appender over the application: the home and program folders, the current catalogue and the
    /// user's chosen dealer.
    TAuftragHistoryAppender();
    virtual ~TAuftragHistoryAppender();

    /// Writes the entry of `auftrag` in front of the history file.
    void Append(const TAuftrag& auftrag);
    /// The lines of the entry of `auftrag`, without line ends.
    QStringList BuildEntry(const TAuftrag& auftrag) const;
    /// "<home folder>/history.txt", after an old history of the program folder moved there. Errors
    /// carry the context "TAuftragHistoryAppender.HistoryFilename".
    QString HistoryFilename();
    /// Moves a history.txt of the program folder over `target` when the program runs in that folder
    /// and `target` is another file. Errors carry the context "TAuftragHistoryAppender.MoveToUserHome".
    void MoveToUserHome(const QString& target);

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetHomeDir(const QString& folder) { m_homeDir = folder; }
    /// The folder the program runs in and its program folder (tests).
    void SetFolders(const QString& currentDir, const QString& programDir);
    void SetKatalog(std::shared_ptr<const TArtikelKatalog> katalog) { m_katalog = std::move(katalog); }
    void SetHaendler(std::shared_ptr<const THaendler> haendler) { m_haendler = std::move(haendler); }

    virtual QString ClassName() const { return QStringLiteral("TAuftragHistoryAppender"); }

    /// An order number that is a time stamp of a disc order: a 64-bit integer above 20060101000000.
    static bool IsDatentraegerNummer(const QString& number);
    /// `betrag` to whole cents with thousands separators and two decimals ("1.234,50").
    static QString FormatGesamtwert(TBetrag betrag);
    /// `betrag` to whole cents with two decimals and no thousands separators ("1234,50").
    static QString FormatPreis(TBetrag betrag);

private:
    QString m_homeDir;
    QString m_currentDir;
    QString m_programDir;
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    std::shared_ptr<const THaendler> m_haendler;
    Clock m_clock;
};

} // namespace kvr
