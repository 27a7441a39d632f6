#include "Clock.h"

namespace personel {

// The fixed moment wins. Otherwise the system time is returned, with its date replaced by the
// pinned day if one is set.
QDateTime Clock::now() const
{
    if (m_fixed)
        return *m_fixed;
    QDateTime t = QDateTime::currentDateTime();
    if (m_today)
        t.setDate(*m_today);
    return t;
}

void Clock::advance(qint64 msecs)
{
    // Calling advance first freezes a running clock at the current moment.
    if (!m_fixed)
        m_fixed = now();
    m_fixed = m_fixed->addMSecs(msecs);
}

void Clock::reset()
{
    m_today.reset();
    m_fixed.reset();
}

} // namespace personel
