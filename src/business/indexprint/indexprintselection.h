#pragma once

// What an index print is made of: the source of the pictures, marked or all, format and disc cover.

#include <QStringList>

namespace kvr {

/// The choices of the index-print question and the rules between them: the files of the current folder
/// or of the cart, all or only the marked ones, the grid format (suggested for the count) and the disc
/// cover.
class TIndexPrintSelection
{
public:
    enum class Source
    {
        Folder = 0,
        Cart = 1,
    };

    QStringList folderAll;
    /// Empty unless the file list had the focus.
    QStringList folderMarked;
    QStringList cartAll;
    QStringList cartMarked;

    Source CurrentSource() const { return m_source; }
    bool MarkedOnly() const { return m_markedOnly; }
    int Format() const { return m_format; }
    bool CdCover() const { return m_cdCover; }

    /// Chooses the source: "nur markierte" is checked when it marks more than one file, and the format
    /// is suggested anew.
    void SelectSource(Source source);
    /// "nur markierte" can be chosen when the source has marked files.
    bool MarkedOnlyEnabled() const { return !Marked().isEmpty(); }
    void SetMarkedOnly(bool markedOnly);
    void SetFormat(int format) { m_format = format; }
    void SetCdCover(bool cdCover) { m_cdCover = cdCover; }
    /// Checks the format with the fewest pages, then the fewest empty cells, for the files chosen.
    void SuggestFormat();

    /// The files the choices give, in their order.
    const QStringList& Files() const;

private:
    const QStringList& Marked() const { return m_source == Source::Folder ? folderMarked : cartMarked; }

    Source m_source = Source::Folder;
    bool m_markedOnly = false;
    int m_format = 3;
    bool m_cdCover = false;
};

} // namespace kvr
