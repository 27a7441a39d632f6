#pragma once

#include "StdForm.h"

namespace personel {

// `TFLog`: the audit rows of the LOGLISTESI view, newest first.
class LogForm : public StdForm
{
    Q_OBJECT
public:
    LogForm(AppContext& app, const QString& filter = {}, QWidget* parent = nullptr);
};

} // namespace personel
