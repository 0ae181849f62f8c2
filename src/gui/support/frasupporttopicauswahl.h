#pragma once

// The topic choice of the support request.

#include <QWidget>

class QComboBox;

namespace kvr {

/// The support topics of the system settings, in their order, as a choice; each entry keeps the
/// topic's index.
class TFraSupportTopicAuswahl : public QWidget
{
public:
    explicit TFraSupportTopicAuswahl(QWidget* parent = nullptr);

    void Prepare();
    /// The topics of the system settings, in list order, indexed from 0.
    void LoadTopics();
    void AddTopic(int index, const QString& text);

    /// The chosen topic's text.
    QString TopicText() const;
    QComboBox* cbxTopic() const { return m_cbxTopic; }

private:
    QComboBox* m_cbxTopic;
};

} // namespace kvr
