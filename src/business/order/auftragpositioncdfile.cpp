/*
 * Copies and clones disc files through one Assign, which leaves the target unchanged for an
 * article or image position because the cast then gives null.
 */
#include "business/order/auftragpositioncdfile.h"

namespace kvr {

void TAuftragPositionCdFile::Assign(const TAuftragItem& other)
{
    const auto* source = dynamic_cast<const TAuftragPositionCdFile*>(&other);
    if (!source || source == this)
        return;
    m_directory = source->m_directory;
    m_filename = source->m_filename;
    m_copied = source->m_copied;
}

std::unique_ptr<TAuftragItem> TAuftragPositionCdFile::Clone() const
{
    auto copy = std::make_unique<TAuftragPositionCdFile>();
    copy->Assign(*this);
    return copy;
}

} // namespace kvr
