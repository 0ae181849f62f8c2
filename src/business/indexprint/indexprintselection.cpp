/*
 * Keeps source, marked-only choice and grid format consistent: a change of either of the first two
 * suggests the format again, replacing one set by hand.
 */
#include "business/indexprint/indexprintselection.h"

#include "business/indexprint/formateignung.h"

namespace kvr {

void TIndexPrintSelection::SelectSource(Source source)
{
    m_source = source;
    m_markedOnly = Marked().size() > 1;
    SuggestFormat();
}

void TIndexPrintSelection::SetMarkedOnly(bool markedOnly)
{
    m_markedOnly = markedOnly && MarkedOnlyEnabled();
    SuggestFormat();
}

void TIndexPrintSelection::SuggestFormat()
{
    // With no files there is nothing to measure, so the previous format stays.
    if (!Files().isEmpty())
        m_format = TFormatEignung::SuggestFormat(int(Files().size()));
}

const QStringList& TIndexPrintSelection::Files() const
{
    if (m_markedOnly)
        return Marked();
    return m_source == Source::Folder ? folderAll : cartAll;
}

} // namespace kvr
