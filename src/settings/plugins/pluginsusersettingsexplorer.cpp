/*
 * Converts the explorer's sorting and display choices between enum members and the child texts of
 * an XML element. Each ToText function is the single source of its spelling: Save writes its
 * result, and Load finds the enum value by running the same function over a list of candidates.
 * Load assigns the members one after another, so an error halfway leaves the earlier ones already
 * changed. Save first drops the children it owns and then appends them again, which leaves unknown
 * children in place.
 */
#include "settings/plugins/pluginsusersettingsexplorer.h"

#include "settings/core/settings.h"
#include "settings/plugins/pluginsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString kSorting = QStringLiteral("sorting");
const QString kSortDirection = QStringLiteral("sortdirection");
const QString kThumbs = QStringLiteral("thumbs");
const QString kThumbSize = QStringLiteral("thumbsize");
const QString kDisplay = QStringLiteral("display");
const QString kPreviewOnHover = QStringLiteral("previewOnHover");
const QString kImageSelectionSynchronization = QStringLiteral("imageSelectionSynchronization");

// Every value that may be read has to be in these arrays. A new enumerator that is missing here
// could be saved but would raise an error on the next load.
constexpr TExplorerSorting kSortings[] = {TExplorerSorting::FileName, TExplorerSorting::FileDate,
                                          TExplorerSorting::ExifCaptureDate};
constexpr TExplorerSortDirection kDirections[] = {TExplorerSortDirection::Ascending,
                                                  TExplorerSortDirection::Descending};
constexpr TExplorerDisplay kDisplays[] = {TExplorerDisplay::ThumbsSmall, TExplorerDisplay::ThumbsMedium,
                                          TExplorerDisplay::ThumbsLarge, TExplorerDisplay::Details};
// Details is left out because DisplayToThumbSize gives "medium" for it as well; a thumbsize text
// can only mean one of the three thumbnail views.
constexpr TExplorerDisplay kThumbDisplays[] = {TExplorerDisplay::ThumbsSmall, TExplorerDisplay::ThumbsMedium,
                                               TExplorerDisplay::ThumbsLarge};

/// The value whose text equals `text` ignoring case; raises `error` with the text otherwise.
template <class T, std::size_t N, class ToText>
T FromText(const QString& text, const T (&values)[N], ToText toText, const char* error)
{
    // The first match wins, so the texts within one array must differ even when case is ignored.
    // For example "THUMBSLARGE" fails against thumbsSmall and thumbsMedium and then returns
    // ThumbsLarge.
    for (T value : values) {
        if (text.compare(toText(value), Qt::CaseInsensitive) == 0)
            return value;
    }
    throw Exception(QString::fromLatin1(error).arg(text));
}

void ReadFlag(const QDomElement& element, const QString& name, bool& flag)
{
    // The flag is overwritten in both cases: a missing child turns it on, although a newly
    // constructed object starts with both flags off.
    const QDomElement child = element.firstChildElement(name);
    flag = child.isNull() || TFixedFormat::TextToBool(child.text());
}

} // namespace

QString TPluginsUserSettingsExplorer::SortingToText(TExplorerSorting value)
{
    switch (value) {
    case TExplorerSorting::FileDate:
        return QStringLiteral("filedate");
    case TExplorerSorting::ExifCaptureDate:
        return QStringLiteral("exifCaptureDate");
    case TExplorerSorting::FileName:
        // The default enumerator leaves the switch and shares the final return, so a number
        // outside the enum is also written as "filename" and stays readable.
        break;
    }
    return QStringLiteral("filename");
}

QString TPluginsUserSettingsExplorer::SortDirectionToText(TExplorerSortDirection value)
{
    return value == TExplorerSortDirection::Descending ? QStringLiteral("descending")
                                                       : QStringLiteral("ascending");
}

QString TPluginsUserSettingsExplorer::DisplayToText(TExplorerDisplay value)
{
    switch (value) {
    case TExplorerDisplay::ThumbsSmall:
        return QStringLiteral("thumbsSmall");
    case TExplorerDisplay::ThumbsLarge:
        return QStringLiteral("thumbsLarge");
    case TExplorerDisplay::Details:
        return QStringLiteral("details");
    case TExplorerDisplay::ThumbsMedium:
        break;
    }
    return QStringLiteral("thumbsMedium");
}

QString TPluginsUserSettingsExplorer::DisplayToThumbSize(TExplorerDisplay value)
{
    switch (value) {
    case TExplorerDisplay::ThumbsSmall:
        return QStringLiteral("small");
    case TExplorerDisplay::ThumbsLarge:
        return QStringLiteral("large");
    case TExplorerDisplay::ThumbsMedium:
    // Details has no thumbnail size of its own and is reported as medium.
    case TExplorerDisplay::Details:
        break;
    }
    return QStringLiteral("medium");
}

void TPluginsUserSettingsExplorer::Load(const QDomElement& element)
{
    Guarded(QStringLiteral("TPluginsUserSettingsExplorer.Load"), [&] {
        Sorting = FromText(TSettings::ReadChildValue(element, kSorting, QString(), true), kSortings,
                           SortingToText, "Value %1 is not a valid sorting");
        // Without this child the direction keeps the value it had before the call; only a child
        // with an unknown text raises an error.
        const QDomElement direction = element.firstChildElement(kSortDirection);
        if (!direction.isNull())
            SortDirection = FromText(direction.text(), kDirections, SortDirectionToText,
                                     "Value %1 is not a valid sort direction");
        // display wins over thumbsize, and thumbsize is the only one of the two that cannot
        // express Details. A display with an unknown text raises an error instead of falling back
        // to thumbsize. If both are missing, Display keeps its value.
        const QDomElement display = element.firstChildElement(kDisplay);
        const QDomElement thumbSize = element.firstChildElement(kThumbSize);
        if (!display.isNull())
            Display = FromText(display.text(), kDisplays, DisplayToText, "Value %1 not a valid display type");
        else if (!thumbSize.isNull())
            Display = FromText(thumbSize.text(), kThumbDisplays, DisplayToThumbSize,
                               "Value %1 not a valid thumbsize");
        ReadFlag(element, kPreviewOnHover, PreviewOnHover);
        ReadFlag(element, kImageSelectionSynchronization, ImageSelectionSynchronization);
    });
}

void TPluginsUserSettingsExplorer::Save(QDomElement& element) const
{
    Guarded(QStringLiteral("TPluginsUserSettingsExplorer.Save"), [&] {
        // thumbsize stays: it is read only where display is missing, and display is always written.
        TPluginsXml::RemoveChildren(element, {kSorting, kSortDirection, kThumbs, kDisplay, kPreviewOnHover,
                                              kImageSelectionSynchronization});
        // The removal above comes first because AppendText adds a new child each time; otherwise
        // every save would leave another copy and Load would go on reading the first, outdated
        // one.
        TPluginsXml::AppendText(element, kSorting, SortingToText(Sorting));
        TPluginsXml::AppendText(element, kSortDirection, SortDirectionToText(SortDirection));
        // Load does not read thumbs. With Details selected this writes "medium" here and "details"
        // into display, so the exact choice survives only through display.
        TPluginsXml::AppendText(element, kThumbs, DisplayToThumbSize(Display));
        TPluginsXml::AppendText(element, kDisplay, DisplayToText(Display));
        TPluginsXml::AppendText(element, kPreviewOnHover, TFixedFormat::BoolToText(PreviewOnHover));
        TPluginsXml::AppendText(element, kImageSelectionSynchronization,
                                TFixedFormat::BoolToText(ImageSelectionSynchronization));
    });
}

} // namespace kvr
