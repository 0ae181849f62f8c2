#pragma once

// The table of the default skin's image maps: colours, piece styles and the pieces of every map.

#include <map>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kvr {

/// What the pieces of one map are.
enum class TSkinMapKind
{
    Buttons,  // a row per button: base picture, highlighted, disabled and checked overlay
    Captions, // one picture of a text per row
    Panels,   // the eight frame pieces of a panel, cut from one 3x3 block of equal cells
};

/// The button states in the order their pictures stand in a button's row.
enum TSkinButtonState
{
    sbBase = 0,
    sbHighlighted,
    sbDisabled,
    sbChecked,
    sbStateCount,
};

/// The colours and the weight of one state of a piece; an invalid colour paints nothing.
struct TSkinPieceLook
{
    QColor Fill;
    QColor Border;
    QColor Text;
    QColor Icon;
    int Weight = 400;
    bool Defined = false;
};

/// How the pieces of one style are painted; all pieces of a style have its size.
struct TSkinPieceStyle
{
    QString Name;
    TSkinMapKind Kind = TSkinMapKind::Buttons;
    QSize Size;     // buttons and captions
    int Corner = 0; // panels: the edge length of each of the eight pieces
    int Radius = 0;
    QColor Backdrop; // what lies behind the piece on the page; fills the rounded-off corners
    int FontPixels = 14;
    double LetterSpacing = 0; // extra pixels between letters
    bool AlignLeft = false;
    int Padding = 12;
    int IconPixels = 0;
    int Gap = 0; // between icon and text
    bool IconAfter = false;
    TSkinPieceLook Looks[sbStateCount];
};

/// One piece: its texts and where its pictures start in the map.
struct TSkinPiece
{
    QString Id;
    const TSkinPieceStyle* Style = nullptr;
    QString Caption;
    QString IconFile; // full path in the icon theme, empty without icon
    QPoint Origin;

    QSize Size() const;
    /// Where the picture of `state` starts (buttons: side by side in the row).
    QPoint StateOrigin(TSkinButtonState state) const;
    /// Panels: the top-left corner of cell (column, row) of the 3x3 block.
    QPoint CellOrigin(int column, int row) const;
};

/// One image map: its picture file, its pieces and the size that holds them all.
struct TSkinMap
{
    QString Name;
    QString File;
    TSkinMapKind Kind = TSkinMapKind::Buttons;
    std::vector<TSkinPiece> Pieces;
    QSize Size;

    const TSkinPiece* FindPiece(const QString& id) const;
};

/// The whole table as read from its JSON file, with every piece placed in its map.
class TSkinMapTable
{
public:
    /// Reads and checks the table; every fault raises a kvr::Exception naming the file and the entry.
    static TSkinMapTable Read(const QString& path);
    /// Reads `folder`/maps.json together with every page table `folder`/maps/*.json (in name order):
    /// each may add colours, styles and maps of its own, none may redefine a name.
    static TSkinMapTable ReadFolder(const QString& folder);
    /// The main table `main` with the colours, styles and maps of `pages` added.
    static QByteArray Merge(const QByteArray& main, const QList<QPair<QString, QByteArray>>& pages,
                            const QString& source);
    static TSkinMapTable Parse(const QByteArray& json, const QString& source);

    TSkinMapTable(const TSkinMapTable&) = delete;
    TSkinMapTable& operator=(const TSkinMapTable&) = delete;
    TSkinMapTable(TSkinMapTable&&) = default;
    TSkinMapTable& operator=(TSkinMapTable&&) = default;

    const QString& FontFamily() const { return m_fontFamily; }
    const QString& FontPackage() const { return m_fontPackage; }
    const QStringList& FontFiles() const { return m_fontFiles; }
    const QString& IconPackage() const { return m_iconPackage; }
    const std::vector<TSkinMap>& Maps() const { return m_maps; }
    const TSkinMap* FindMap(const QString& name) const;
    /// The colour of that name; an unknown name raises.
    QColor Colour(const QString& name) const;
    bool HasColour(const QString& name) const { return m_colours.count(name) > 0; }

    /// A colour as the skin files write it: "$00BBGGRR".
    static QString DelphiColour(const QColor& colour);

private:
    TSkinMapTable() = default;

    QString m_fontFamily;
    QString m_fontPackage;
    QStringList m_fontFiles;
    QString m_iconPackage;
    std::map<QString, QColor> m_colours;
    // Node-based, so the pieces' style pointers stay valid when the table moves.
    std::map<QString, TSkinPieceStyle> m_styles;
    std::vector<TSkinMap> m_maps;
};

} // namespace kvr
