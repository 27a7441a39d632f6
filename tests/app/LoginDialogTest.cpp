/*
 * Drives the login dialog against a real user table, with every message, confirmation and answer
 * going through the scripted io. Each test builds a LoginDialog over the fixture's services and
 * Users helper, types or clicks as a user would, then checks what the io collected, the dialog's
 * visibility, result and focus, the session, and the rows written. Tests that need existing users
 * call ensureFirstUser and addUser first, then clear the io so only the dialog's own messages are
 * compared. The tests are parameterised and instantiated through PERSONEL_DB_TEST_SUITE at the
 * end.
 */
#include "app/LoginDialog.h"
#include "DialogTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace personel;
using namespace personel::test;
using Kind = ScriptedUserIo::Message;

// Adds a row counter over the user table to the shared users fixture.
class LoginDialogTest : public UsersDbTest
{
protected:
    // Counts user-table rows; the optional text is appended after the table name, so it can be a
    // WHERE clause, and the empty default counts every row.
    int count(const QString& where = {})
    {
        // userTable() gives the dialect's name for USER, so the same query works on each database
        // kind.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(userTable(), where)).toInt();
    }
};

// An OK with no code gives exactly one error, keeps the dialog open with result 0, puts focus back
// in the code field and writes no rows.
TEST_P(LoginDialogTest, EmptyCodeIsRefusedAndTheDialogStays)
{
    LoginDialog dialog(services(), *users);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TFLogin"));
    EXPECT_TRUE(dialog.codeEdit()->text().isEmpty());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Error), QStringList{QString::fromUtf8("Kullanıcı Kodunu Giriniz")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.codeEdit());
    EXPECT_EQ(count(), 0) << "nothing is written before a code is given";
}

// On an empty table the first OK creates the starting rows and announces the supervisor code S
// before the typed code is checked, so both the information and the error appear.
TEST_P(LoginDialogTest, WrongCodeAfterTheFirstStartRows)
{
    LoginDialog dialog(services(), *users);
    dialog.show();
    typeText(dialog.codeEdit(), QStringLiteral("kimse"));
    // The code field upper-cases the Turkish way: lower-case i becomes dotted İ, so kimse reads
    // KİMSE.
    EXPECT_EQ(dialog.codeEdit()->text(), QString::fromUtf8("KİMSE"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Information),
              QStringList{QStringLiteral("As the first User Code \"S\" Added!")});
    EXPECT_EQ(io.texts(Kind::Error), QStringList{QStringLiteral("Wrong User Code !")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.codeEdit());

    // Clearing the io leaves only the second attempt's messages to compare; GENEL exists by now as
    // the group row made at first start.
    io.clear();
    dialog.codeEdit()->setText(QStringLiteral("GENEL")); // a group cannot log in
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Error), QStringList{QStringLiteral("Wrong User Code !")});
    EXPECT_FALSE(services().session().loggedIn);
}

// After a wrong password the dialog stays open and the whole password is selected, so typing again
// replaces it.
TEST_P(LoginDialogTest, WrongPasswordKeepsTheDialogWithThePasswordSelected)
{
    users->ensureFirstUser();
    addUser(QStringLiteral("ALI"), QString::fromUtf8("Işık"));
    io.clear();
    LoginDialog dialog(services(), *users);
    dialog.show();
    typeText(dialog.codeEdit(), QStringLiteral("ALI"));
    // The password field upper-cases too, so isik becomes İSİK, which does not match the password
    // stored for ALI.
    typeText(dialog.passwordEdit(), QStringLiteral("isik"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Error), QStringList{QStringLiteral("Wrong User Password !")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit());
    EXPECT_EQ(dialog.passwordEdit()->selectedText(), QString::fromUtf8("İSİK"));
    EXPECT_FALSE(services().session().loggedIn);
}

// Login succeeds although both fields hold the upper-case forms and the row was stored from the
// lower-case password.
TEST_P(LoginDialogTest, TurkishLettersInCodeAndPasswordAndTheNextLoginRemembersTheCode)
{
    users->ensureFirstUser();
    addUser(QString::fromUtf8("ŞÜKRÜ"), QString::fromUtf8("çığ"), 4);
    io.clear();
    {
        LoginDialog dialog(services(), *users);
        dialog.show();
        typeText(dialog.codeEdit(), QString::fromUtf8("şükrü"));
        typeText(dialog.passwordEdit(), QString::fromUtf8("çığ"));
        EXPECT_EQ(dialog.codeEdit()->text(), QString::fromUtf8("ŞÜKRÜ"));
        EXPECT_EQ(dialog.passwordEdit()->text(), QString::fromUtf8("ÇIĞ"));
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        // The streamed text is built only when the expectation fails, so first() is not reached on
        // an empty list.
        EXPECT_TRUE(io.messages().isEmpty()) << io.messages().first().text.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
    const Session& s = services().session();
    EXPECT_TRUE(s.loggedIn);
    EXPECT_EQ(s.userCode, QString::fromUtf8("ŞÜKRÜ"));
    EXPECT_EQ(s.level, 4);
    // The session language is tr although addUser left DIL empty by its default.
    EXPECT_EQ(s.language, QStringLiteral("tr"));
    // A successful login leaves STATU A in ERISIM.
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATU FROM ERISIM")).toString(), QStringLiteral("A"));

    // The next login screen offers the code, writes "P" and forgets the login while it is shown.
    LoginDialog again(services(), *users);
    again.show();
    EXPECT_EQ(again.codeEdit()->text(), QString::fromUtf8("ŞÜKRÜ"));
    EXPECT_TRUE(again.passwordEdit()->text().isEmpty());
    // The code is already filled from the last login, so focus starts in the password field.
    EXPECT_EQ(again.focusWidget(), again.passwordEdit());
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATU FROM ERISIM")).toString(), QStringLiteral("P"));
    // s refers to the live session, so it shows the logout that showing the second dialog
    // performed.
    EXPECT_FALSE(s.loggedIn);
    EXPECT_TRUE(s.userCode.isEmpty());
    EXPECT_EQ(s.level, 0);
}

// Typing s on an empty table logs in as the supervisor that the first start creates.
TEST_P(LoginDialogTest, FirstStartCreatesTheGroupAndTheSupervisor)
{
    LoginDialog dialog(services(), *users);
    dialog.show();
    typeText(dialog.codeEdit(), QStringLiteral("s"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(io.texts(Kind::Information),
              QStringList{QStringLiteral("As the first User Code \"S\" Added!")});
    EXPECT_TRUE(io.texts(Kind::Error).isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Two rows: the group GENEL with YGRUBU 1, and S with level 7 inside GENEL.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("WHERE KODU = 'GENEL' AND YGRUBU = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("WHERE KODU = 'S' AND GRUBU = 'GENEL' AND YETKISI = 7")), 1);
    EXPECT_EQ(services().session().userCode, QStringLiteral("S"));
    EXPECT_EQ(services().session().rightsCode, QStringLiteral("GENEL"));
}

TEST_P(LoginDialogTest, EnterMovesThroughTheFieldsAndNeverLogsInFromTheCodeField)
{
    users->ensureFirstUser();
    // AYSE has an empty password, level 2 and language ENGLISH.
    addUser(QStringLiteral("AYSE"), QString(), 2, QStringLiteral("ENGLISH"));
    ensureTables(db(), {QStringLiteral("LANGCODE")});
    // The language box lists an empty entry, the two built-in names, then codes from LANGCODE,
    // here DE.
    exec(QStringLiteral("INSERT INTO LANGCODE (LANGCODE, LANGNAME) VALUES ('DE', 'DEUTSCH')"));
    io.clear();
    LoginDialog dialog(services(), *users);
    dialog.show();
    QStringList offered;
    for (int i = 0; i < dialog.languageBox()->count(); ++i)
        offered << dialog.languageBox()->itemText(i);
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("TURKISH"), QStringLiteral("ENGLISH"),
                                    QStringLiteral("DE")}));

    typeText(dialog.codeEdit(), QStringLiteral("ayse"));
    // Return in the code field only moves focus; it never tries to log in.
    QTest::keyClick(dialog.codeEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit());
    EXPECT_TRUE(io.messages().isEmpty());
    EXPECT_FALSE(services().session().loggedIn);
    // Leaving the code field chose the user's language.
    EXPECT_EQ(dialog.languageBox()->currentText(), QStringLiteral("ENGLISH"));

    // Each Return moves on one field: password to language box, language box to OK.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.languageBox());
    QTest::keyClick(dialog.languageBox(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.okButton());
    EXPECT_FALSE(services().session().loggedIn);
    // Return on OK logs in, and the session takes the language shown in the box.
    QTest::keyClick(dialog.okButton(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(services().session().userCode, QStringLiteral("AYSE"));
    EXPECT_EQ(services().session().language, QStringLiteral("ENGLISH"));
}

TEST_P(LoginDialogTest, CancelEscapeAndClosingAskBeforeTheProgramEnds)
{
    LoginDialog dialog(services(), *users);
    dialog.show();
    const QString question = QString::fromUtf8("Program Kapanacaktır ; Emin misiniz ?");

    // Each expectConfirm queues one answer to the quit question; false keeps the dialog open.
    io.expectConfirm(false, question);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    io.expectConfirm(false, question);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    io.expectConfirm(false, question);
    // close() returns false because the close event is refused.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());

    // Other keys reaching the screen itself do nothing.
    QTest::keyClick(&dialog, Qt::Key_F4, Qt::AltModifier);
    QTest::keyClick(&dialog, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(dialog.isVisible());

    io.expectConfirm(true, question);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(io.allAnswered());
    // Four questions were asked: cancel, Escape, close and the last cancel; Alt+F4 and Ctrl+W
    // asked none.
    EXPECT_EQ(io.questions().size(), 4);
    EXPECT_EQ(services().session().level, 0);
}

// Instantiates the parameterised tests above.
PERSONEL_DB_TEST_SUITE(LoginDialogTest);
