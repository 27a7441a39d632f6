#pragma once

#include "stdforms/StdForm.h"

class QLabel;
class QToolBar;

namespace personel {

class RightsGrid;

// `TFYetkiTDev` "Yetki Tanımlama": the rights rows (USERD) of one screen caption and of its menu
// row, one row per code with the nine rights as check boxes. The opener hands over the caption as
// the filter "(FORM='caption' OR FORM='caption Menu')" or through setRightsCaption.
class TFYetkiTDev : public StdForm
{
    Q_OBJECT
public:
    explicit TFYetkiTDev(AppContext& app, QWidget* parent = nullptr);

    void setRightsCaption(const QString& caption);
    QString rightsCaption() const { return m_rightsCaption; }
    void setMainFilter(const QString& filter) override;

    RightsGrid* rightsGrid() const { return m_rightsGrid; }
    QLabel* captionLabel() const { return m_captionLabel; }
    QToolBar* rightsBar() const { return m_bar; }

    // The commands; false when nothing was done.
    bool addUsers();
    bool addGroups();
    bool grantAll();
    bool revokeAll();

protected:
    RightsGrid* m_rightsGrid = nullptr;

private:
    bool setCurrentRights(bool granted, const char* emptyMessage);
    bool addMissing(bool groups);

    QString m_rightsCaption;
    QLabel* m_captionLabel = nullptr;
    QToolBar* m_bar = nullptr;
};

} // namespace personel
