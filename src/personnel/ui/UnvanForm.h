#pragma once

#include "stdforms/StdForm.h"

#include <QHash>

class QLabel;
class QPushButton;

namespace personel {

class MoneyEdit;

// The titles with their yearly headcount and cost plan ("Personel Ünvan Tanım"): the eight
// quantities month by month, the five yearly totals, and a "V" button per budgeted quantity that
// copies January to the other months.
class UnvanForm : public StdForm
{
    Q_OBJECT
public:
    explicit UnvanForm(AppContext& app, QWidget* parent = nullptr);

    MoneyEdit* monthEditor(const QString& prefix, int month) const;
    QPushButton* copyButton(const QString& prefix) const { return m_copyButtons.value(prefix); }
    QLabel* totalLabel(const QString& total) const { return m_totals.value(total); }

private:
    QWidget* buildMonthGrid();
    QWidget* buildTotals();
    void copyJanuary(const QString& prefix);
    void updateTotals();

    QHash<QString, MoneyEdit*> m_editors; // "M01" -> editor
    QHash<QString, QPushButton*> m_copyButtons;
    QHash<QString, QLabel*> m_totals;
};

} // namespace personel
