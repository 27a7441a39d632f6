/*
 * Drives the password change dialog, the function password prompt and the message windows through
 * their real widgets against a test database, then checks texts, focus, stored hashes and later
 * logins. The change-dialog fixture logs in a second user, so the dialog opens with that code
 * filled in. ScriptedUserIo records every message, and queued confirmations answer questions in
 * the order they were queued. The prompt fixture rebuilds the environment so that only the
 * password question reaches a real PasswordPromptDialog, which answer() fills from a whenShown
 * hook registered before the call that opens it. The message-window test reads each QMessageBox's
 * title and buttons, then presses one or closes the box.
 */
#include "DialogTestSupport.h"
#include "app/PasswordChangeDialog.h"
#include "core/Errors.h"
#include "schema/AllTables.h"
#include "stdforms/GuiUserIo.h"
#include "stdforms/PasswordPromptDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

// ---- password change ---------------------------------------------------------------------------

class PasswordChangeDialogTest : public UsersDbTest
{
protected:
    // Creates the first user, then ALI with password eski, and logs in as ALI so the dialog opens
    // with that code; clearing io drops anything setup produced, so each test's message checks
    // start empty.
    void SetUp() override
    {
        UsersDbTest::SetUp();
        users->ensureFirstUser();
        addUser(QStringLiteral("ALI"), QString::fromUtf8("eski"));
        users->Login(QStringLiteral("ALI"), QString::fromUtf8("eski"));
        io.clear();
    }
    // Clearing all four edits first makes each call replace what a previous attempt left, rather
    // than depend on how typeText treats text already in the edit.
    void fill(PasswordChangeDialog& d, const QString& code, const QString& old, const QString& fresh,
              const QString& repeated)
    {
        for (QLineEdit* e : {d.codeEdit(), d.oldEdit(), d.newEdit(), d.repeatEdit()})
            e->clear();
        typeText(d.codeEdit(), code);
        typeText(d.oldEdit(), old);
        typeText(d.newEdit(), fresh);
        typeText(d.repeatEdit(), repeated);
    }
    // Turns a login into a bool: any AppError counts as a refused login, while other exceptions
    // still propagate and fail the test.
    bool loginWorks(const QString& code, const QString& password)
    {
        try {
            users->Login(code, password);
            return true;
        } catch (const AppError&) {
            return false;
        }
    }
};

// Each failing attempt below differs from a valid one in one field: the repeat typed with a
// dotless ı, the unknown code veli, then the old password esk; the three errors arrive in that
// order.
TEST_P(PasswordChangeDialogTest, MessagesAndASuccessfulChangeUsedAtTheNextLogin)
{
    PasswordChangeDialog dialog(services(), *users);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFSifreD"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sifre Degistirme"));
    EXPECT_EQ(dialog.codeEdit()->text(), QStringLiteral("ALI"));
    for (QLineEdit* e : {dialog.oldEdit(), dialog.newEdit(), dialog.repeatEdit()})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.codeEdit()->echoMode(), QLineEdit::Normal);

    // Typed by Turkish rules: "alı" is ALI, "ali" would be ALİ.
    // Empty code: nothing but the focus.
    fill(dialog, QString(), QString(), QString(), QString());
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    EXPECT_TRUE(io.messages().isEmpty());
    EXPECT_EQ(dialog.focusWidget(), dialog.codeEdit());

    fill(dialog, QString::fromUtf8("alı"), QStringLiteral("eski"), QString::fromUtf8("yeni"),
         QString::fromUtf8("yenı"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    fill(dialog, QStringLiteral("veli"), QStringLiteral("eski"), QString::fromUtf8("yeni"),
         QString::fromUtf8("yeni"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    fill(dialog, QString::fromUtf8("alı"), QStringLiteral("esk"), QString::fromUtf8("yeni"),
         QString::fromUtf8("yeni"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Error),
              (QStringList{
                  QString::fromUtf8("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."),
                  QString::fromUtf8("Kullanıcı Kodu Geçersiz."), QString::fromUtf8("Eski Şifreniz Hatalı")}));
    // Focus lands on the old-password edit because the last attempt failed on the old password,
    // and the dialog stays open after every error.
    EXPECT_EQ(dialog.focusWidget(), dialog.oldEdit());
    EXPECT_TRUE(dialog.isVisible());

    // Saying no changes nothing and keeps the screen.
    io.clear();
    // Çiçek and çiçek pass as a matching repeat, so the repeat check ignores case and the dialog
    // goes on to ask for confirmation.
    fill(dialog, QString::fromUtf8("alı"), QStringLiteral("eski"), QString::fromUtf8("Çiçek"),
         QString::fromUtf8("çiçek"));
    // expectConfirm queues the answer together with the expected question; answering false leaves
    // the dialog open and shows no message.
    io.expectConfirm(false,
                     QString::fromUtf8("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(io.messages().isEmpty());

    // The same inputs, now confirmed, end in the success message, an accepted result and a hidden
    // dialog.
    io.expectConfirm(true,
                     QString::fromUtf8("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"));
    QTest::mouseClick(dialog.changeButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Information),
              QStringList{QString::fromUtf8("Şifreniz Başarı ile Değiştirildi")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // Both queued confirmations were consumed, so the dialog asked exactly twice.
    EXPECT_TRUE(io.allAnswered());

    // The stored SIFRESI is a hash rather than the typed text; eski no longer logs in, while the
    // upper-case ÇİÇEK does.
    EXPECT_TRUE(Users::isHash(
        scalar(QStringLiteral("SELECT SIFRESI FROM %1 WHERE KODU = 'ALI'").arg(userTable())).toString()));
    EXPECT_FALSE(loginWorks(QStringLiteral("ALI"), QStringLiteral("eski")));
    EXPECT_TRUE(loginWorks(QStringLiteral("ALI"), QString::fromUtf8("ÇİÇEK")));
}

// Return and keypad Enter both move focus forward through the four edits, and Shift+Return moves
// back; none of these keys submits the dialog or raises a message.
TEST_P(PasswordChangeDialogTest, EnterMovesForwardAndShiftEnterBack)
{
    PasswordChangeDialog dialog(services(), *users);
    dialog.show();
    dialog.codeEdit()->setFocus();
    QTest::keyClick(dialog.codeEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.oldEdit());
    QTest::keyClick(dialog.oldEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.focusWidget(), dialog.newEdit());
    QTest::keyClick(dialog.newEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.repeatEdit());
    QTest::keyClick(dialog.repeatEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(dialog.focusWidget(), dialog.newEdit());
    QTest::keyClick(dialog.newEdit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(dialog.focusWidget(), dialog.oldEdit());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(io.messages().isEmpty());
}

PERSONEL_DB_TEST_SUITE(PasswordChangeDialogTest);

// ---- function password prompt ------------------------------------------------------------------

namespace {

// Scripted answers for everything but the password question, which the real screen asks.
class GuiPasswordIo : public ScriptedUserIo
{
public:
    // Counts each password question and hands it to the real GuiUserIo, so the screen actually
    // appears and answer() can fill it in; every other question still uses the scripted answers.
    std::optional<QString> askPassword(const QString& prompt) override
    {
        ++asked;
        return gui.askPassword(prompt);
    }
    GuiUserIo gui;
    int asked = 0;
};

} // namespace

class PasswordPromptTest : public UsersDbTest
{
protected:
    // users is reset before m_env because it was built from the old environment's services. A new
    // Environment is then built on the same database URL, with guiIo as its user I/O and a data
    // directory under the temp path, and users is rebuilt from the new services.
    void SetUp() override
    {
        UsersDbTest::SetUp();
        // The same database, but the password question goes to the real screen.
        users.reset();
        m_env.reset();
        StartOptions o;
        o.dataDir = database().tempPath() + QStringLiteral("/data");
        o.dbUrl = database().url();
        m_env = std::make_unique<Environment>(o, guiIo);
        m_env->connect();
        users = std::make_unique<Users>(services());
    }
    // Answers the next password screen: the typed text, or a cancel when empty optional.
    void answer(std::optional<QString> typed)
    {
        // The hook is registered before the call that opens the screen. It records the caption,
        // the first label's text, the OK text and whether input is masked, so the test can check
        // them after the prompt closes. Escape cancels when typed is empty; otherwise the text is
        // typed and OK is clicked.
        whenShown<PasswordPromptDialog>(QStringLiteral("TFSifreGir"), [this, typed](PasswordPromptDialog* d) {
            caption = d->windowTitle();
            const auto labels = d->findChildren<QLabel*>();
            prompt = labels.isEmpty() ? QString() : labels.first()->text();
            okText = d->okButton()->text();
            masked = d->passwordEdit()->echoMode() == QLineEdit::Password;
            if (!typed) {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            typeText(d->passwordEdit(), *typed);
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
    }

    GuiPasswordIo guiIo;
    QString caption, prompt, okText;
    bool masked = false;
};

TEST_P(PasswordPromptTest, RightWrongAndCancelThroughTheRealScreen)
{
    const QString key = QStringLiteral("Bordro Kilitleme Sifresi");
    const QString refused = QString::fromUtf8("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

    // No password stored: no screen at all.
    EXPECT_TRUE(users->AskPassword(key));
    EXPECT_EQ(guiIo.asked, 0);

    // With a password stored, the upper-case entry GİZLİ ŞİFRE is accepted against gizli şifre, so
    // the comparison folds case by Turkish rules.
    users->setSettingPassword(key, QString::fromUtf8("gizli şifre"));
    answer(QString::fromUtf8("GİZLİ ŞİFRE"));
    EXPECT_TRUE(users->AskPassword(key));
    EXPECT_EQ(caption, key + QStringLiteral(" Giriniz"));
    EXPECT_EQ(prompt, QString::fromUtf8("Sistem Şifrenizi Giriniz."));
    EXPECT_EQ(okText, QStringLiteral("&Tamam"));
    EXPECT_TRUE(masked);
    EXPECT_TRUE(guiIo.messages().isEmpty());

    // gizli sifre, with a plain s, is a different password, so it is refused with the information
    // message.
    answer(QString::fromUtf8("gizli sifre"));
    EXPECT_FALSE(users->AskPassword(key));
    EXPECT_EQ(guiIo.texts(Kind::Information), QStringList{refused});

    guiIo.clear();
    // Cancelling the screen is refused the same way. asked reaches 3, one for each screen shown
    // since the first question, which showed none.
    answer(std::nullopt);
    EXPECT_FALSE(users->AskPassword(key));
    EXPECT_EQ(guiIo.texts(Kind::Information), QStringList{refused});
    EXPECT_EQ(guiIo.asked, 3);

    // The system password: with none stored, a confirmed empty entry passes.
    guiIo.clear();
    // An empty QString is a typed answer, not a cancel, because answer() presses Escape only for
    // nullopt.
    answer(QString());
    EXPECT_TRUE(users->AskSystemPassword());
    EXPECT_EQ(caption, QStringLiteral("Please Enter System Password"));
    EXPECT_TRUE(guiIo.messages().isEmpty());
}

PERSONEL_DB_TEST_SUITE(PasswordPromptTest);

// ---- message windows ---------------------------------------------------------------------------

TEST(GuiUserIo, MessageWindowsCarryTheProgramTitleAndTurkishButtons)
{
    // inspect registers a hook for the next QMessageBox. It records the title and every button
    // text, then clicks the button whose text equals press, or closes the box when none matches.
    GuiUserIo io;
    QString title;
    QStringList buttons;
    auto inspect = [&](const QString& press) {
        whenShown<QMessageBox>(QString(), [&, press](QMessageBox* box) {
            title = box->windowTitle();
            buttons.clear();
            QAbstractButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == press)
                    target = b;
            }
            if (target)
                target->click();
            else
                box->close();
        });
    };
    // An information box carries a single &Evet button.
    inspect(QStringLiteral("&Evet"));
    io.information(QString::fromUtf8("Tamamlandı"));
    EXPECT_EQ(title, QString::fromUtf8("Tarvona Personel Yönetim Sistemi"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("&Evet")});

    inspect(QStringLiteral("&Evet"));
    EXPECT_TRUE(io.confirm(QString::fromUtf8("Program Kapanacaktır ; Emin misiniz ?")));
    EXPECT_EQ(title, QString::fromUtf8("Tarvona Personel Yönetim Sistemi"));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Evet"), QString::fromUtf8("&Hayır")}));

    inspect(QString::fromUtf8("&Hayır"));
    EXPECT_FALSE(io.confirm(QString::fromUtf8("Program Kapanacaktır ; Emin misiniz ?")));
    inspect(QString()); // closing the window is a no
    EXPECT_FALSE(io.confirm(QString::fromUtf8("Program Kapanacaktır ; Emin misiniz ?")));

    // No button matches an empty press, so the error box is closed; only its title is checked.
    inspect(QString());
    io.error(QStringLiteral("Wrong User Code !"));
    EXPECT_EQ(title, QString::fromUtf8("Tarvona Personel Yönetim Sistemi"));
}
