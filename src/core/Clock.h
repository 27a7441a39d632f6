#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

namespace personel {

// The program's notion of "now". Production reads the system clock; `--today` pins the date
// (time of day keeps running) and tests pin both.
class Clock
{
public:
    QDateTime now() const;
    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }

    void setToday(const QDate& date) { m_today = date; }
    void setFixed(const QDateTime& moment) { m_fixed = moment; }
    // Moves a fixed clock forward; lets tests simulate slow work without sleeping.
    void advance(qint64 msecs);
    void reset();

private:
    std::optional<QDate> m_today;
    std::optional<QDateTime> m_fixed;
};

} // namespace personel
