#pragma once

#include "StdForm.h"

namespace personel {

// The generic table screen: any table or SELECT statement in a bare standard form, opened to pick
// a record ("Seç" hands back the first field of the row).
StdForm* createTableForm(AppContext& app, const QString& tableOrSelect, const QString& filter = {},
                         const QString& caption = {}, QWidget* parent = nullptr);

// The table a SELECT reads from (the word after FROM), or the plain table name.
QString tableOfStatement(const QString& tableOrSelect);

// The title of a list of a table or statement: "Departman Listesi" from the catalogue's caption,
// the table's name where the catalogue has none.
QString listCaption(const QString& tableOrSelect);

} // namespace personel
