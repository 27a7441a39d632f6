/*
 * Builds the user-definition form over USER rows that are not groups, in a plain variant and a
 * full one used by `TFUser`. The full variant adds SUBEID and DEPOID and opens TFUserGrup rather
 * than TFUserGrupDev. Password, level, language, group, companies and the six flags get hand-made
 * editors kept in `m_extras`. These editors are placed in the record layout once, filled from the
 * current row on each visit to the record page, and written back to the row before a post. The
 * password column only reads as '*' or empty. A touched password field is hashed before the post,
 * and a saved hash makes `AfterSave` reload the rows.
 */
#include "UserDevP.h"

#include "UserScreens.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace personel {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The list shows these first columns; the others are there for the record page.
constexpr int ListColumns = 8;

// The empty first entry lets the combo show no language. The combo is editable, so texts outside
// this table can be entered too.
const char* const Languages[] = {"",        "TURKISH", "ENGLISH", "GERMAN", "FRENCH",
                                 "RUSSIAN", "ARABIC",  "OTHER1",  "OTHER2", "OTHER3"};

struct FlagDef
{
    const char* field;
    const char* label;
};
// Each entry becomes a check box named "ed" plus the field, which is the name `flagBox` searches
// for.
const FlagDef Flags[] = {{"ETSGIRISIZNI", "ETS Giriş İzni"},
                         {"RAPORLAR", "Raporlara Giriş İzni"},
                         {"IKPY", "İnsan Kaynakları Planlama Yetkisi"},
                         {"UCRETY", "Ücretleri  Görme Yetkisi"},
                         {"PERSONEL", "Personel Giriş İzni"},
                         {"MUHASEBE", "Muhasebe Giriş İzni"}};

// Trailing stretch keeps the widgets at their natural size on the left. Callers pass no parent,
// and the form layout reparents the box when it is inserted.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        l->addWidget(w);
    l->addStretch(1);
    return box;
}

} // namespace

TFUserDevP::TFUserDevP(AppContext& app, QWidget* parent) : TFUserDevP(app, parent, false) {}

TFUserDevP::TFUserDevP(AppContext& app, QWidget* parent, bool full) : StdForm(app, parent)
{
    setObjectName(full ? QStringLiteral("TFUser") : QStringLiteral("TFUserDevP"));
    setCaption(u8("Kullanıcı Tanımları"));
    declare(full);
}

TFUserDevP::~TFUserDevP() = default;

void TFUserDevP::declare(bool full)
{
    m_full = full;
    // `openGroup` opens this screen, so each variant goes to its own group screen.
    m_groupScreen = full ? QStringLiteral("TFUserGrup") : QStringLiteral("TFUserGrupDev");
    TDDSet& ds = main();
    ds.eTableName = QStringLiteral("USER");
    // The stored hash never leaves the database: the list reads only whether there is one.
    ds.eColumns = QStringLiteral("USERID, KODU, ADI, GRUBU, GOREVI, DEPT, YETKISI, ETSGIRISIZNI, "
                                 "CASE WHEN SIFRESI IS NULL OR SIFRESI = '' THEN '' ELSE '*' END AS SIFRESI, "
                                 "DIL, FIRMA, SKODU, RAPORLAR, IKPY, UCRETY, PERSONEL, MUHASEBE, YGRUBU");
    if (full)
        ds.eColumns += QStringLiteral(", SUBEID, DEPOID");
    ds.eOrder = QStringLiteral("KODU");
    // Groups are rows with a nonzero YGRUBU and are shown by the group screens instead.
    setFixedFilter(QStringLiteral("(YGRUBU IS NULL OR YGRUBU = 0)"));

    addField(QStringLiteral("KODU"), u8("Kodu"));
    addField(QStringLiteral("ADI"), u8("Adı"));
    addField(QStringLiteral("GOREVI"), u8("Görevi"));
    addField(QStringLiteral("DEPT"), u8("Departman"));
    addField(QStringLiteral("SKODU"), full ? u8("Çalışabildiği Şubeler") : u8("Şube Kodu"));
    if (full) {
        addField(QStringLiteral("SUBEID"), u8("Varsayılan Şube"));
        addField(QStringLiteral("DEPOID"), u8("Depo"));
    }
    setFieldLabel(QStringLiteral("GRUBU"), u8("Yetki Grubu"));
    setFieldLabel(QStringLiteral("YETKISI"), u8("Yetki Seviyesi"));
    setFieldLabel(QStringLiteral("SIFRESI"), u8("Şifresi"));
    setFieldLabel(QStringLiteral("DIL"), u8("Dil"));
    setFieldLabel(QStringLiteral("FIRMA"), u8("Firmalar"));
    for (const FlagDef& f : Flags)
        setFieldLabel(QString::fromLatin1(f.field), u8(f.label));

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edSIFRESI"));
    m_password->setEchoMode(QLineEdit::Password);
    // textEdited fires only on user input, not on setText, so the marker set by `loadExtras` does
    // not count as a change.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordTouched = true; });
    m_level = new QComboBox(this);
    m_level->setObjectName(QStringLiteral("edYETKISI"));
    // Items are the texts "0" to "7". `loadExtras` selects one by the level's number text.
    for (int level = 0; level <= 7; ++level)
        m_level->addItem(QString::number(level));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("edDIL"));
    m_language->setEditable(true);
    for (const char* language : Languages)
        m_language->addItem(QString::fromLatin1(language));
    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("edGRUBU"));
    m_group->setEditable(true);
    m_groupButton = new QPushButton(u8("Grubu"), this);
    m_groupButton->setObjectName(QStringLiteral("btnGrubu"));
    connect(m_groupButton, &QPushButton::clicked, this, [this] { openGroup(); });
    m_companies = new QLineEdit(this);
    m_companies->setObjectName(QStringLiteral("edFIRMA"));
    // Read-only, so only the company dialog of `chooseCompanies` changes this text.
    m_companies->setReadOnly(true);
    m_companiesButton = new QPushButton(u8("Firmalar"), this);
    m_companiesButton->setObjectName(QStringLiteral("btnFirmalar"));
    connect(m_companiesButton, &QPushButton::clicked, this, [this] { chooseCompanies(); });
    // `loadExtras` and `storeExtras` walk this list and choose how to read or write by the
    // editor's widget type.
    m_extras = {{QStringLiteral("YETKISI"), m_level},
                {QStringLiteral("DIL"), m_language},
                {QStringLiteral("GRUBU"), m_group},
                {QStringLiteral("FIRMA"), m_companies}};
    for (const FlagDef& f : Flags) {
        auto* box = new QCheckBox(u8(f.label), this);
        box->setObjectName(QStringLiteral("ed") + QString::fromLatin1(f.field));
        m_flags << box;
        m_extras.append({QString::fromLatin1(f.field), box});
    }
    // They stay hidden until `placeEditors` puts them in the layout, so none of them shows as a
    // loose child of the form.
    for (const Extra& e : m_extras)
        e.editor->hide();
    m_password->hide();
    m_groupButton->hide();
    m_companiesButton->hide();

    ds.onNewRecord = [](TDDSet& d) {
        // New rows of this screen are users, allowed into the personnel program.
        d.setFieldValue(QStringLiteral("YGRUBU"), 0);
        d.setFieldValue(QStringLiteral("PERSONEL"), 1);
        // New users start at level 7.
        d.setFieldValue(QStringLiteral("YETKISI"), 7);
    };
    ds.beforePost = [this](TDDSet& d) { return beforePost(d); };
    new UserDeleteHooks(services(), ds, this);

    // Placing is put off until the record page is first shown. Loading happens on every visit, so
    // the editors follow the current row.
    connect(this, &StdForm::pageChanged, this, [this](int page) {
        if (page == RecordPage) {
            placeEditors();
            loadExtras();
        }
    });
    showListColumns(*this, ListColumns);
}

QCheckBox* TFUserDevP::flagBox(const QString& field) const
{
    // Returns null for a field that is not one of the six flags.
    return findChild<QCheckBox*>(QStringLiteral("ed") + field);
}

QLabel* TFUserDevP::label(const QString& text)
{
    return new QLabel(text, this);
}

void TFUserDevP::showEvent(QShowEvent* event)
{
    StdForm::showEvent(event);
    // A second chance to place the editors. It does nothing until the KODU and ADI binders exist.
    placeEditors();
}

void TFUserDevP::placeEditors()
{
    FieldBinder* code = binder(QStringLiteral("KODU"));
    FieldBinder* name = binder(QStringLiteral("ADI"));
    // When a binder is missing, the method returns without setting `m_placed`, so a later call can
    // try again.
    if (m_placed || !code || !name)
        return;
    m_placed = true;
    QFormLayout* form = recordLayout();
    // "Kodu / Adı" on one line.
    QFormLayout::TakeRowResult taken = form->takeRow(name->editor());
    delete taken.labelItem->widget();
    delete taken.labelItem;
    delete taken.fieldItem;
    int at = 0;
    QFormLayout::ItemRole role;
    // KODU's row index is read before the row is taken out, so the combined row goes back in the
    // same place.
    form->getWidgetPosition(code->editor(), &at, &role);
    taken = form->takeRow(code->editor());
    // KODU's own label is reused for the combined row under a new text.
    auto* codeLabel = qobject_cast<QLabel*>(taken.labelItem->widget());
    codeLabel->setText(u8("Kodu / Adı"));
    delete taken.labelItem;
    delete taken.fieldItem;
    form->insertRow(at, codeLabel, row(nullptr, {code->editor(), name->editor()}));
    form->insertRow(at + 1, label(u8("Şifresi")), m_password);

    // The GOREVI position is read after the earlier inserts, so the index is current. Each ++at
    // puts the next row under the previous one. For example, if GOREVI is row 3, level, language
    // and group go to rows 4, 5 and 6.
    form->getWidgetPosition(binder(QStringLiteral("GOREVI"))->editor(), &at, &role);
    form->insertRow(++at, label(u8("Yetki Seviyesi")),
                    row(nullptr, {m_level, label(u8("(1:Liste 2:Ekle 3:Yenile 4:Sil )"))}));
    form->insertRow(++at, label(u8("Dil")), m_language);
    form->insertRow(++at, label(u8("Yetki Grubu")), row(nullptr, {m_group, m_groupButton}));
    // Looked up again because the inserts above have moved DEPT down.
    form->getWidgetPosition(binder(QStringLiteral("DEPT"))->editor(), &at, &role);
    form->insertRow(++at, label(u8("Firmalar")), row(nullptr, {m_companies, m_companiesButton}));
    for (QCheckBox* box : m_flags)
        form->addRow(QString(), box);
    for (const Extra& e : m_extras)
        e.editor->show();
    m_password->show();
    m_groupButton->show();
    m_companiesButton->show();
}

void TFUserDevP::loadExtras()
{
    const TDDSet& ds = main();
    const bool editing = ds.state() == TDDSet::State::Edit || ds.state() == TDDSet::State::Insert;
    const bool onRow = ds.isOpen() && ds.currentRow() >= 0;
    // With no current row, every field reads as null. Boxes end unchecked, the level shows "0",
    // and texts are empty.
    auto value = [&](const QString& field) { return onRow ? ds.fieldValue(field) : QVariant(); };
    {
        // Blocks the group combo's signals while its items are replaced.
        const QSignalBlocker block(m_group);
        m_group->clear();
        m_group->addItem(QString());
        // If the group lookup fails, an error is shown and only the empty entry is left. The other
        // editors are still loaded.
        try {
            m_group->addItems(UserAdmin(services()).groupCodes());
        } catch (const AppError& e) {
            services().ShowError(e.message());
        }
    }
    for (const Extra& e : m_extras) {
        const QVariant v = value(e.field);
        if (auto* box = qobject_cast<QCheckBox*>(e.editor))
            box->setChecked(v.toInt() == 1);
        else if (auto* combo = qobject_cast<QComboBox*>(e.editor))
            combo->setCurrentText(e.editor == m_level ? QString::number(v.toInt()) : v.toString());
        else if (auto* line = qobject_cast<QLineEdit*>(e.editor))
            line->setText(v.toString());
        e.editor->setEnabled(editing);
    }
    m_companiesButton->setEnabled(editing);
    // Only a marker of a stored password is shown, never the hash.
    m_password->setText(value(QStringLiteral("SIFRESI")).toString().isEmpty() ? QString()
                                                                              : QStringLiteral("********"));
    m_password->setReadOnly(!editing);
    // Cleared here so an edit made on the previous row does not carry over.
    m_passwordTouched = false;
}

// Each editor is read, empty text becomes null, and a field is written only when its text form
// differs from the stored value.
void TFUserDevP::storeExtras(TDDSet& ds)
{
    for (const Extra& e : m_extras) {
        QVariant now;
        if (auto* box = qobject_cast<QCheckBox*>(e.editor))
            now = box->isChecked() ? 1 : 0;
        else if (auto* combo = qobject_cast<QComboBox*>(e.editor))
            now = combo->currentText().trimmed();
        else if (auto* line = qobject_cast<QLineEdit*>(e.editor))
            now = line->text();
        // An empty combo or line edit becomes null. A box always gives 1 or 0, so it never becomes
        // null here.
        if (now.toString().isEmpty())
            now = QVariant();
        const QVariant old = ds.fieldValue(e.field);
        // The exception keeps a null flag null when its box is unchecked. For example,
        // ETSGIRISIZNI null with the box off gives now = 0 and old = null, so nothing is written
        // and opening and saving a row does not turn null flags into 0.
        if (TDDSet::valueText(old) != TDDSet::valueText(now) &&
            !(old.isNull() && qobject_cast<QCheckBox*>(e.editor) && now.toInt() == 0))
            ds.setFieldValue(e.field, now);
    }
}

bool TFUserDevP::beforePost(TDDSet& ds)
{
    // The full variant first calls `requireAdministrator` before anything is stored.
    if (m_full)
        m_app.users.requireAdministrator();
    // The editors are copied only while they are placed and on screen. Otherwise a post from the
    // list would write stale editor contents.
    if (currentPage() == RecordPage && m_placed)
        storeExtras(ds);
    requireCode(ds, services(), u8("Kullanıcı Kodunu Giriniz"));
    if (m_passwordTouched) {
        // Typed: its hash; cleared: no password.
        ds.setFieldValue(QStringLiteral("SIFRESI"), Users::hashPassword(m_password->text()));
        // Tells `AfterSave` to read the rows again.
        m_passwordSaved = true;
    }
    return true;
}

void TFUserDevP::AfterSave()
{
    m_passwordTouched = false;
    if (!m_passwordSaved)
        return;
    m_passwordSaved = false;
    // The saved row holds the new hash in memory; read the row again so the list keeps only the marker.
    const QVariant key = main().fieldValue(0);
    // If the reopen fails, the current position is left as it is.
    if (!reopenMain())
        return;
    // A linear search by key. If the key is not found, the dataset stays wherever the reopen left
    // it.
    for (int r = 0; r < main().rowCount(); ++r)
        if (main().value(r, 0) == key) {
            main().moveTo(r);
            break;
        }
}

bool TFUserDevP::chooseCompanies()
{
    const TDDSet& ds = main();
    // Outside edit or insert nothing is offered and false is returned.
    if (ds.state() != TDDSet::State::Edit && ds.state() != TDDSet::State::Insert)
        return false;
    QList<UserAdmin::Company> companies;
    try {
        companies = UserAdmin(services()).companyChoices();
    } catch (const AppError& e) {
        services().ShowError(e.message());
        return false;
    }
    // The ticks start from the ids decoded from the field's current text.
    const QList<int> current = UserAdmin::decodeCompanies(m_companies->text());
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("Liste"));
    dialog.setWindowTitle(QStringLiteral("Liste"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstFirmalar"));
    for (const UserAdmin::Company& c : companies) {
        auto* item = new QListWidgetItem(c.text, list);
        // The company id is kept in UserRole, so the result does not depend on the display text.
        item->setData(Qt::UserRole, c.id);
        item->setCheckState(current.contains(c.id) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancelling leaves the companies text unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QList<int> ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->data(Qt::UserRole).toInt();
    // Only the editor text changes here. The FIRMA field is written by `storeExtras` when the row
    // is posted.
    m_companies->setText(UserAdmin::encodeCompanies(ticked));
    return true;
}

bool TFUserDevP::openGroup()
{
    const QString group = m_group->currentText().trimmed();
    // An empty or blank group gives a message and opens nothing.
    if (group.isEmpty()) {
        services().ShowInfo(u8("Lütfen Önce Bir Yetki Grubu Seçiniz"));
        return false;
    }
    openScreenModal(m_app, this, m_groupScreen, 1, QStringLiteral("KODU = ") + Dialect::quoteText(group));
    return true;
}

} // namespace personel
