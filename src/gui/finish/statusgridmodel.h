#pragma once

// The rows of a finish page's status grid.

#include <cstdint>
#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

namespace kvr {

/// The status rows of a working page (upload, burning, export): time, error mark, description and
/// progress, newest last. Read-only for the view.
class TStatusGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        colZeitpunkt = 0,
        colStatus,
        colBeschreibung,
        colFortschritt,
        colCount,
    };
    /// The kind that marks a row as an error (the finish status handlers' error kind).
    static constexpr std::uint8_t KindError = 0;

    struct TRow
    {
        QDateTime Datum;
        int Status = 0; ///< 1 shows the error image, 0 none
        QString Beschreibung;
        int Fortschritt = 0;
    };
    using Clock = std::function<QDateTime()>;

    /// `textWidth` is how many characters of a description are kept.
    explicit TStatusGridModel(int textWidth = 255, QObject* parent = nullptr);

    /// With `append` a new row, else the last row changes (a new one when there is none). The row
    /// takes the time now and the first `textWidth` characters of `text`; kind 0 marks it as an
    /// error; a `progress` of 0 or more sets its progress.
    void AddStatus(const QString& text, std::uint8_t kind, int progress = -1, bool append = true);
    /// The progress of the last row; nothing without rows.
    void SetProgress(int progress);
    /// Deletes rows from the top until `count` are left, when there are at least that many; 0 empties.
    void Truncate(int count);
    void Clear() { Truncate(0); }

    const TRow& Row(int index) const { return m_rows.at(std::size_t(index)); }
    int Count() const { return int(m_rows.size()); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    int TextWidth() const { return m_textWidth; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int m_textWidth;
    std::vector<TRow> m_rows;
    Clock m_clock;
};

} // namespace kvr
