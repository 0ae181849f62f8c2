/*
 * Offers the titles of the support topics in a combo box and answers the chosen one as text; the
 * box stays empty until Prepare has run.
 */
#include "gui/support/frasupporttopicauswahl.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"

namespace kvr {

TFraSupportTopicAuswahl::TFraSupportTopicAuswahl(QWidget* parent)
    : QWidget(parent), m_cbxTopic(new QComboBox(this))
{
    m_cbxTopic->setObjectName(QStringLiteral("cbxTopic"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_cbxTopic);
}

void TFraSupportTopicAuswahl::Prepare()
{
    LoadTopics();
}

void TFraSupportTopicAuswahl::LoadTopics()
{
    // Emptied first, so that a repeated Prepare does not list the topics twice.
    m_cbxTopic->clear();
    const auto& topics = TApplicationSettings::Instance().SystemSettings().SupportTopics();
    for (std::size_t i = 0; i < topics.size(); ++i)
        AddTopic(int(i), topics[i].Title);
}

void TFraSupportTopicAuswahl::AddTopic(int index, const QString& text)
{
    // The index is kept as the entry's user data, apart from the visible text.
    m_cbxTopic->addItem(text, index);
}

QString TFraSupportTopicAuswahl::TopicText() const
{
    return m_cbxTopic->currentText();
}

} // namespace kvr
