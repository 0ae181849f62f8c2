#pragma once

// The central lab of a distribution.

#include <QString>

namespace kvr {

/// The central lab that a distribution and its dealer list belong to: its number, name and homepage.
class TZentrale
{
public:
    /// The lab's number, sent to the lab's services; -1 where a list names no lab.
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& Homepage() const { return m_homepage; }
    void SetHomepage(const QString& homepage) { m_homepage = homepage; }

private:
    int m_id = 0;
    QString m_name;
    QString m_homepage;
};

} // namespace kvr
