/*
 * Builds the title definition screen over PUNVAN. The list shows each title's department name
 * through its own unfiltered lookup, plus one calculated total column per budgeted quantity. The
 * card holds the code and name fields, a department picker fed by the shared filtered list, and a
 * grid of money editors with one row per quantity and twelve month columns. Editors are kept in
 * m_editors under their column names, and each edit recomputes the totals shown below the grid.
 * The "V" buttons copy January into the remaining months.
 */
#include "UnvanForm.h"

#include "PersonnelScreens.h"
#include "core/Money.h"
#include "personnel/PersonnelCards.h"
#include "services/DDSet.h"
#include "stdforms/AppContext.h"
#include "stdforms/LookupSource.h"
#include "stdforms/RecordEditors.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace personel {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Indexed as month minus one, for months 1 to 12.
const char* const kMonths[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                               "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};

} // namespace

UnvanForm::UnvanForm(AppContext& app, QWidget* parent) : StdForm(app, parent)
{
    setObjectName(QStringLiteral("TFPUNVAN"));
    setCaption(u8("Personel Ünvan Tanım"));
    main().eTableName = QStringLiteral("PUNVAN");

    // The list names every title's department, also one of another company.
    auto* departments = new LookupSource(services(), QStringLiteral("PDEPARTMAN"), QStringLiteral("DEPKODU"),
                                         QStringLiteral("DEPADI"), this);
    connect(&app.events, &AppEvents::tableChanged, departments, [departments](const QString& table) {
        if (table.compare(QStringLiteral("PDEPARTMAN"), Qt::CaseInsensitive) == 0)
            departments->reload();
    });
    addLookupColumn(QStringLiteral("DEPTKODU"), u8("Departman Adı"), *departments);
    // The prefix is copied into the lambda because q does not outlive the loop.
    for (const personnel::TitleQuantity& q : personnel::titleBudgetQuantities()) {
        const QString prefix = q.prefix;
        addCalculatedColumn(q.total, q.totalCaption, [prefix](const TDDSet& ds, int row) {
            return QVariant(personnel::titleTotal(ds, row, prefix));
        });
    }

    beginGroup(u8("Ünvan Bilgileri"), 2);
    addField(QStringLiteral("UNVANKODU"));
    addField(QStringLiteral("UNVANADI"));
    addField(QStringLiteral("UNVANADIENG"));
    addField(QStringLiteral("DEPTKODU"));
    // The editor picks from the shared list, which is filtered by company, while the list column
    // above uses the unfiltered source.
    setLookup(QStringLiteral("DEPTKODU"), departmentPickList(app));
    beginGroup(u8("Aylık Bütçe Değerleri"), 2);
    addWidget(buildMonthGrid());
    beginGroup(u8("Bütçe Toplamları"), 2);
    addWidget(buildTotals());
    // Fills the totals once from the editors' starting contents.
    updateTotals();
}

// Returns null when that month has no editor; it depends on monthColumn producing the same key
// buildMonthGrid stored.
MoneyEdit* UnvanForm::monthEditor(const QString& prefix, int month) const
{
    return m_editors.value(personnel::monthColumn(prefix, month));
}

QWidget* UnvanForm::buildMonthGrid()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("AylikBütçe"));
    auto* grid = new QGridLayout(holder);
    grid->setHorizontalSpacing(4);
    // Month headers sit in row 0, columns 1 to 12; column 0 holds the quantity captions and column
    // 13 the copy buttons.
    for (int m = 1; m <= 12; ++m) {
        auto* head = new QLabel(u8(kMonths[m - 1]), holder);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, 0, m);
    }
    const QList<personnel::TitleQuantity> budgeted = personnel::titleBudgetQuantities();
    int row = 1;
    for (const personnel::TitleQuantity& q : personnel::titleQuantities()) {
        grid->addWidget(new QLabel(q.caption, holder), row, 0);
        for (int m = 1; m <= 12; ++m) {
            auto* edit = new MoneyEdit(holder);
            const QString column = personnel::monthColumn(q.prefix, m);
            edit->setObjectName(QStringLiteral("ed") + column);
            edit->setMinimumWidth(70);
            // Each editor is stored and bound under the same column name, so monthEditor and
            // updateTotals read the field being edited.
            m_editors.insert(column, edit);
            bindEditor(column, edit);
            setFieldLabel(column, q.caption + u' ' + u8(kMonths[m - 1]));
            grid->addWidget(edit, row, m);
            // Any keystroke in any month recomputes every total.
            connect(edit, &QLineEdit::textChanged, this, [this] { updateTotals(); });
        }
        // Only quantities that are also budgeted get a copy button.
        const bool hasButton =
            std::any_of(budgeted.begin(), budgeted.end(),
                        [&](const personnel::TitleQuantity& b) { return b.prefix == q.prefix; });
        if (hasButton) {
            auto* button = new QPushButton(QStringLiteral("V"), holder);
            button->setObjectName(QStringLiteral("btnV") + q.prefix);
            button->setFixedWidth(28);
            button->setFocusPolicy(Qt::NoFocus);
            const QString prefix = q.prefix;
            connect(button, &QPushButton::clicked, this, [this, prefix] { copyJanuary(prefix); });
            m_copyButtons.insert(q.prefix, button);
            grid->addWidget(button, row, 13);
        }
        ++row;
    }
    // value(0) returns a default entry instead of failing on an empty list, and a missing button
    // leaves the tooltip unset.
    if (QPushButton* first = m_copyButtons.value(budgeted.value(0).prefix))
        first->setToolTip(u8("Bütün ayları güncelle"));
    return holder;
}

// Lays out one column per budgeted quantity, with its caption in row 0 and its value label in row
// 1, keyed by the total's column name.
QWidget* UnvanForm::buildTotals()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("BütçeToplamları"));
    auto* grid = new QGridLayout(holder);
    int column = 0;
    for (const personnel::TitleQuantity& q : personnel::titleBudgetQuantities()) {
        auto* value = new QLabel(holder);
        value->setObjectName(QStringLiteral("lbl") + q.total);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameShape(QFrame::StyledPanel);
        value->setMinimumWidth(110);
        m_totals.insert(q.total, value);
        grid->addWidget(new QLabel(q.totalCaption, holder), 0, column);
        grid->addWidget(value, 1, column++);
    }
    return holder;
}

// For example, January 1.500 is written into months 2 to 12, and each setText fires textChanged,
// so the totals are recomputed eleven times.
void UnvanForm::copyJanuary(const QString& prefix)
{
    MoneyEdit* january = monthEditor(prefix, 1);
    // Only a title being edited changes; its own quantity only.
    if (!january || january->isReadOnly())
        return;
    for (int m = 2; m <= 12; ++m)
        if (MoneyEdit* edit = monthEditor(prefix, m))
            edit->setText(january->text());
}

// An editor that is missing or holds no readable value gives an invalid QVariant, which is passed
// on to titleTotal as it is.
void UnvanForm::updateTotals()
{
    auto value = [this](const QString& column) {
        QVariant v;
        MoneyEdit* edit = m_editors.value(column);
        return edit && edit->value(v) ? v : QVariant();
    };
    for (const personnel::TitleQuantity& q : personnel::titleBudgetQuantities())
        if (QLabel* label = m_totals.value(q.total))
            label->setText(formatAmountTr(personnel::titleTotal(value, q.prefix)));
}

} // namespace personel
